// Reading a real LWO2 object from disk into the host's meshes.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "io/lwo_reader.h"

namespace bench {

namespace {

const char *const faceGen = KOVA_TESTDATA_DIR "/lwo/facegen/meshExportLwo.lwo";

void readFaceGen(benchmark::State &state) {
  if (!std::filesystem::exists(faceGen)) {
    state.SkipWithError("the FaceGen object is not there; skipped");
    // With the error already set, the loop gets no iterations, so nothing is timed and the missing
    // file is not read.
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    simhost::LwoObject object = simhost::readLwo(faceGen);
    benchmark::DoNotOptimize(object.layers.data());
  }
  // The total over all iterations, which the library divides by the measured time to give a rate.
  state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(faceGen)));
}

BENCHMARK(readFaceGen)->Name("readLwo/facegen")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace bench
