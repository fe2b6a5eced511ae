#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs them; the table at
# the end sets each mixer frame beside its limit loop and checks the goals.
# Extra arguments go to the benchmark program (e.g. --benchmark_filter=newTime).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"

# GCC 12 at -O3 reports a false -Wrestrict inside std::string's operator+
# (simhost/io/atomic_file.cpp); the warning is kept off only in this build.
"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DKOVA_BENCH=ON -DKOVA_TESTS=OFF \
  -DCMAKE_CXX_FLAGS=-Wno-restrict
"$build/kova_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@"
