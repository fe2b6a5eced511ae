#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time, from
# its seed corpus (fuzz/corpus/NAME) and dictionary (fuzz/NAME.dict) if any.
# New inputs go to BUILD_DIR/fuzz-work, findings to BUILD_DIR/fuzz-findings;
# the script fails when a target finds something.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET (default 60)] [BUILD_DIR]
set -euo pipefail
shopt -s nullglob
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${2:-$root/build-fuzz}

KOVA_PACKAGES="main fuzz" CC=clang CXX=clang++ \
  "$root/scripts/setup.sh" "$build" -DKOVA_FUZZ=ON -DKOVA_TESTS=OFF

findings="$build/fuzz-findings"
mkdir -p "$findings"
status=0
targets=("$build"/fuzz/*_fuzzer)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets were built" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  name=$(basename "$target" _fuzzer)
  work="$build/fuzz-work/$name"
  mkdir -p "$work"
  inputs=("$work")
  [ -d "$root/fuzz/corpus/$name" ] && inputs+=("$root/fuzz/corpus/$name")
  # Real objects beside the project seed the object readers (read, never copied).
  case $name in
  lwo) [ -d "$root/../shared/testdata/lwo" ] && inputs+=("$root/../shared/testdata/lwo") ;;
  gltf | gltf_weights) [ -d "$root/../shared/testdata/gltf" ] && inputs+=("$root/../shared/testdata/gltf") ;;
  lipsync_track) [ -d "$root/../shared/testdata/lipsync" ] && inputs+=("$root/../shared/testdata/lipsync") ;;
  capture_take) [ -d "$root/../shared/testdata/capture" ] && inputs+=("$root/../shared/testdata/capture") ;;
  lws_scene) [ -d "$root/../shared/testdata/lws" ] && inputs+=("$root/../shared/testdata/lws" "$root/../shared/testdata/lwo/assimp/LWS") ;;
  esac
  options=(-max_total_time="$seconds" -timeout=25 -print_final_stats=1
    -artifact_prefix="$findings/$name-")
  [ -f "$root/fuzz/$name.dict" ] && options+=(-dict="$root/fuzz/$name.dict")
  # A request may be as long as its header and body bounds together (16 KB and 1 MB), from the
  # first run on: libFuzzer would otherwise grow its inputs to that over hours.
  [ "$name" = http ] && options+=(-max_len=$((16384 + 1048576)) -len_control=0)
  echo "fuzzing $name for $seconds s" >&2
  # The outer limit catches a target that does not stop by itself.
  if ! timeout $((seconds + 300)) "$target" "${options[@]}" "${inputs[@]}" >"$build/fuzz-$name.log" 2>&1; then
    echo "fuzz target $name found a problem; see $build/fuzz-$name.log and $findings" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units' "$build/fuzz-$name.log" >&2 || true
done
exit $status
