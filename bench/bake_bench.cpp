// kova-host run as a bake on every core: the 100,000-point dense mixer over
// 600 frames and the 1,000,000-point one over 120, to an MDD and with no
// output (the frames alone), at 1, 2, 4, 8 and all cores' workers. Wall time
// of the whole process, loading included; the speed-ups are read against
// --jobs 1 of the same case in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

#include "glb_scene.h"
#include "mixer_plan.h"
#include "morph_mesh.h"
#include "temporary_folder.h"

namespace bench {

namespace {

// One folder per object size, written at the first benchmark that needs it.
class BakeFolder {
public:
  explicit BakeFolder(std::size_t points)
      : scene_(writeGlbScene(folder_.path(), *morphMesh(points, slotCount, Coverage::Dense))) {}
  const std::string &scene() const { return scene_; }
  std::string file(const std::string &name) const { return folder_.file(name); }

private:
  // KOVA_BENCH_KEEP_BAKE=1 keeps the folder, to time or profile the runs by hand.
  TemporaryFolder folder_{"kova-bake", "KOVA_BENCH_KEEP_BAKE"};
  std::string scene_;
};

BakeFolder &folderFor(std::size_t points) {
  static std::unique_ptr<BakeFolder> folder; // one object on disk at a time
  static std::size_t folderPoints = 0;
  if (!folder || folderPoints != points) {
    folder.reset();
    folder = std::make_unique<BakeFolder>(points);
    folderPoints = points;
  }
  return *folder;
}

int allCores() {
  return std::max(1, int(std::thread::hardware_concurrency()));
}

// Arguments: points, frames, jobs (0: every core), 1 to write the MDD.
void bake(benchmark::State &state) {
  std::size_t points = std::size_t(state.range(0));
  int frames = int(state.range(1));
  int jobs = state.range(2) == 0 ? allCores() : int(state.range(2));
  bool mdd = state.range(3) != 0;
  BakeFolder &folder = folderFor(points);
  std::string output = folder.file("bake.mdd");
  std::string command = std::string("'") + KOVA_HOST_PATH + "' run '" + folder.scene() +
                        "' --frames 0-" + std::to_string(frames - 1) + " --jobs " +
                        std::to_string(jobs) + (mdd ? " --mdd '" + output + "'" : "") +
                        " >/dev/null 2>&1";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(output);
    ::sync();
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("kova-host run failed");
  }
  state.counters["jobs"] = jobs;
  state.counters["frames_per_second"] =
      benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate);
}

[[maybe_unused]] const bool registered = [] {
  for (auto [points, frames] : {std::pair{100000, 600}, std::pair{1000000, 120}})
    for (int mdd : {1, 0})
      for (int jobs : {1, 2, 4, 8, 0})
        benchmark::RegisterBenchmark("kovaBake", bake)
            ->Args({points, frames, jobs, mdd})
            ->ArgNames({"points", "frames", "jobs", "mdd"})
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
  return true;
}();

} // namespace

} // namespace bench
