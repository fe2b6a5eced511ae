// The 1,000,000-point object with 16 dense maps as files: the peak memory of
// a kova-host run on it as LWO and as binary glTF, against the 12 bytes per
// point and map the maps are; and reading the LWO into the host's mesh
// against reading the same bytes and swapping every word, the least any
// reader of a big-endian file does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "glb_scene.h"
#include "io/lwo_reader.h"
#include "lwo_object.h"
#include "mixer_plan.h"
#include "morph_mesh.h"
#include "temporary_folder.h"

namespace bench {

namespace {

constexpr std::size_t bigPoints = 1000000;
constexpr double mapBytes = 12.0 * bigPoints * slotCount;

class BigObjectFolder {
public:
  BigObjectFolder() {
    auto mesh = morphMesh(bigPoints, slotCount, Coverage::Dense);
    glbScene_ = writeGlbScene(folder_.path(), *mesh);
    writeLwoObject(lwo(), *mesh);
    lwoScene_ = writeMixerScene(folder_.path(), "grid.lwo");
  }
  std::string scene(bool lwo) const { return lwo ? lwoScene_ : glbScene_; }
  std::string lwo() const { return folder_.file("grid.lwo"); }
  std::string file(const std::string &name) const { return folder_.file(name); }

private:
  TemporaryFolder folder_{"kova-big"};
  std::string glbScene_;
  std::string lwoScene_;
};

BigObjectFolder &bigFolder() {
  static BigObjectFolder made;
  return made;
}

// The run's own peak resident size, in bytes; -1 when it failed. Measured by
// /usr/bin/time, a small process in between: a process started straight
// from this one would count this one's pages in its peak.
double peakOfRun(const std::string &arguments, const std::string &report) {
  std::string command = "/usr/bin/time -f %M -o '" + report + "' '" + KOVA_HOST_PATH + "' " +
                        arguments + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0)
    return -1;
  std::ifstream in(report);
  double kilobytes = -1;
  in >> kilobytes;
  return kilobytes < 0 ? -1 : kilobytes * 1024.0;
}

// Two frames in one process: the maps read, the plug-in's copy made.
void runPeak(benchmark::State &state) {
  bool lwo = state.range(0) != 0;
  std::string scene = bigFolder().scene(lwo);
  double peak = 0;
  for (auto _ : state) {
    peak = peakOfRun("run '" + scene + "' --frames 0-1 --jobs 1", bigFolder().file("peak.txt"));
    if (peak < 0)
      state.SkipWithError("kova-host run failed");
  }
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["maps_MB"] = mapBytes / 1e6;
  state.counters["peak_per_maps"] = peak / mapBytes;
}

void readBigLwo(benchmark::State &state) {
  std::string path = bigFolder().lwo();
  for (auto _ : state) {
    simhost::LwoObject object = simhost::readLwo(path);
    benchmark::DoNotOptimize(object.layers.data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(path)));
}

// Read whole, then every 4-byte word swapped in place.
void readAndSwap(benchmark::State &state) {
  std::string path = bigFolder().lwo();
  std::size_t size = std::filesystem::file_size(path);
  for (auto _ : state) {
    std::vector<std::uint32_t> words((size + 3) / 4);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char *>(words.data()), std::streamsize(size));
    for (std::uint32_t &word : words)
      word = __builtin_bswap32(word);
    benchmark::DoNotOptimize(words.data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(size));
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("bigObject/runPeak/lwo", runPeak)
      ->Arg(1)
      ->Iterations(1)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bigObject/runPeak/glb", runPeak)
      ->Arg(0)
      ->Iterations(1)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bigObject/readLwo", readBigLwo)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bigObject/readAndSwap", readAndSwap)->Unit(benchmark::kMillisecond);
  return true;
}();

} // namespace

} // namespace bench
