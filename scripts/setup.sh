#!/usr/bin/env bash
# Installs what the build needs (Debian packages, npm modules), then configures and builds.
# Usage: scripts/setup.sh [BUILD_DIR] [extra cmake options...]
# KOVA_TARGETS="a b" builds only those targets (default: everything).
# KOVA_PACKAGES names the package lists to install (default: all of them):
#   main   what kova.p and kova-host need, the page's three.js included
#   test   the test suite: GoogleTest, the Windows cross compiler and Wine, puppeteer-core,
#          Slurm and munge (the farm test starts a one-node cluster of its own)
#   bench  Google Benchmark
#   fuzz   clang and its linker for the libFuzzer targets
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true

main_packages=(g++ cmake make pkg-config nlohmann-json3-dev libcli11-dev libtinygltf-dev
  libcairo2-dev libfontconfig-dev libboost-dev)
test_packages=(libgtest-dev libgmock-dev googletest libcpp-httplib-dev g++-mingw-w64-x86-64-win32
  binutils-mingw-w64-x86-64 wine wine64 slurm-wlm munge)
bench_packages=(libbenchmark-dev)
fuzz_packages=(clang lld)

lists=${KOVA_PACKAGES:-main test bench fuzz}
wants() { [[ " $lists " == *" $1 "* ]]; }

packages=("${main_packages[@]}")
wants test && packages+=("${test_packages[@]}")
wants bench && packages+=("${bench_packages[@]}")
wants fuzz && packages+=("${fuzz_packages[@]}")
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
# the build); the browser test takes puppeteer-core, a development module,
# from there too, so only the test list installs it.
npm_options=(--no-audit --no-fund --loglevel=error)
wants test || npm_options+=(--omit=dev)
if [ ! -f "$root/node_modules/.package-lock.json" ] ||
  [ "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ] ||
  { wants test && [ ! -d "$root/node_modules/puppeteer-core" ]; }; then
  if command -v npm >/dev/null; then
    # kova.p and kova-host need none of it: a failed install leaves the page
    # without its 3D view and the browser test skipped, not the build failed.
    (cd "$root" && npm ci "${npm_options[@]}" >/dev/null) ||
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

# The suite follows its packages: on with the test list; off without it,
# unless the build already has it (the main job run in a build that
# scripts/test.sh made leaves its tests in place). Options given here win.
suite=(-DKOVA_TESTS=ON)
if ! wants test; then
  suite=(-DKOVA_TESTS=OFF)
  grep -qx 'KOVA_TESTS:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null && suite=()
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${suite[@]}" "$@" \
  >/dev/null
targets=()
for t in ${KOVA_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j2 "${targets[@]}"
