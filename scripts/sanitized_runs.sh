#!/usr/bin/env bash
# kova-host end to end under clang's AddressSanitizer and
# UndefinedBehaviorSanitizer: run (one process and several), ui and maps on
# the example, with every output. clang sees faults GCC's sanitizers miss
# (a plug-in instance destroyed through a server already gone is a
# stack-use-after-scope only clang reports). Uses the clang build that
# scripts/fuzz.sh makes; a few seconds.
# Usage: scripts/sanitized_runs.sh [BUILD_DIR (default build-fuzz)]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
host="$build/kova-host"
if [ ! -x "$host" ]; then
  echo "$host is missing: run scripts/fuzz.sh first" >&2
  exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
example="$root/examples/example.json"

step() {
  echo "sanitized: kova-host $*" >&2
  "$host" "$@" >"$out/log" 2>&1 || { cat "$out/log" >&2; exit 1; }
}

step maps "$example"
step run "$example" --frames 0-4 --jobs 1 --mdd "$out/one.mdd" --obj "$out/objs" \
  --save "$out/saved.json"
step run "$example" --frames 0-7 --jobs 2 --mdd "$out/two.mdd"
step ui "$example" --fresh --script "$root/examples/ui/mixer.ui" --dump "$out/dump.json" \
  --png "$out/png" --save "$out/mixed.json"
step run "$out/mixed.json" --frames 0-2 --jobs 1 --mdd "$out/mixed.mdd"
echo "sanitized runs: all clean" >&2
