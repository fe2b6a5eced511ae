#!/usr/bin/env bash
# Installs what the build needs (Debian packages), then configures and builds.
# Usage: scripts/setup.sh [BUILD_DIR] [extra cmake options...]
# KOVA_TARGETS="a b" builds only those targets (default: everything).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true

packages=(g++ clang lld cmake make pkg-config libgtest-dev libgmock-dev googletest
  libbenchmark-dev nlohmann-json3-dev libcli11-dev libtinygltf-dev libstb-dev libcairo2-dev
  libfontconfig-dev libcpp-httplib-dev g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 wine wine64)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The page of `kova-host serve` takes three.js from node_modules (copied into
# the build); the browser test takes puppeteer-core from there too.
if [ ! -f "$root/node_modules/.package-lock.json" ] ||
  [ "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ]; then
  if command -v npm >/dev/null; then
    # kova.p and kova-host need none of it: a failed install leaves the page
    # without its 3D view and the browser test skipped, not the build failed.
    (cd "$root" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
      echo "npm ci failed: kova-host serve's page will have no 3D view" >&2
  else
    echo "npm is not installed: kova-host serve's page will have no 3D view" >&2
  fi
fi

# A compiler cache, where the machine has one, makes rebuilds in several work trees cheap.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
targets=()
for t in ${KOVA_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j2 "${targets[@]}"
