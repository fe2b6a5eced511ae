#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the normal build, then the
# same suite under AddressSanitizer and UndefinedBehaviorSanitizer. It installs
# what the main job does not need: GoogleTest, the Windows cross compiler and
# Wine (scripts/setup.sh's test list), puppeteer-core and Chromium.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The browser test drives Debian's Chromium; without it the test says it
# was skipped.
if ! command -v chromium >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
    $sudo apt-get install -y -qq chromium >/dev/null; } ||
    echo "Chromium could not be installed: the browser test will be skipped" >&2
fi

export KOVA_PACKAGES="main test"
"$root/scripts/setup.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j2

"$root/scripts/setup.sh" "$root/build-asan" -DKOVA_SANITIZE=ON
ctest --test-dir "$root/build-asan" --output-on-failure -j2
