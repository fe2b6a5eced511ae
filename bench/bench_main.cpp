// The benchmarks' entry: Google Benchmark's usual flags, then the summary.
#include <benchmark/benchmark.h>

#include "summary_table.h"

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  bench::SummaryTable table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return 0;
}
