#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the normal build, then the
# same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j2

"$root/scripts/setup.sh" "$root/build-asan" -DKOVA_SANITIZE=ON
ctest --test-dir "$root/build-asan" --output-on-failure -j2
