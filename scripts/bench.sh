#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs them; the table at
# the end sets each mixer frame beside its limit loop and checks the goals.
# Extra arguments go to the benchmark program (e.g. --benchmark_filter=newTime).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"

KOVA_PACKAGES="main bench" "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DKOVA_BENCH=ON \
  -DKOVA_TESTS=OFF
"$build/kova_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@"
