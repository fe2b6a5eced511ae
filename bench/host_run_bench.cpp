// kova-host run over 200 frames of the 100,000-point dense mixer, as a user
// runs it (a process per run, the scene read from files, a new MDD written),
// with one worker process and with two; the second run's MDD is compared
// with the first's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "glb_scene.h"
#include "mixer_plan.h"
#include "morph_mesh.h"
#include "temporary_folder.h"

namespace bench {

namespace {

constexpr std::size_t hostRunPoints = 100000;

class SceneFolder {
public:
  SceneFolder()
      : scene_(
            writeGlbScene(folder_.path(), *morphMesh(hostRunPoints, slotCount, Coverage::Dense))) {}
  const std::string &scene() const { return scene_; }
  std::string file(const std::string &name) const { return folder_.file(name); }

private:
  TemporaryFolder folder_{"kova-bench"};
  std::string scene_;
};

SceneFolder &folder() {
  static SceneFolder made;
  return made;
}

std::string bytesOf(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void kovaHostRun(benchmark::State &state) {
  int jobs = int(state.range(0));
  std::string mdd = folder().file("jobs" + std::to_string(jobs) + ".mdd");
  std::string command = std::string("'") + KOVA_HOST_PATH + "' run '" + folder().scene() +
                        "' --frames 0-199 --jobs " + std::to_string(jobs) + " --mdd '" + mdd +
                        "' 2>/dev/null";
  // Untimed: the earlier repetition's MDD is removed and every dirty page
  // written, so that each run writes a new file on an idle disk. Replacing a
  // file of this size costs the file system the same freeing of the old one
  // whatever the jobs (docs/benchmarks.md: Figures), and writeback left over from the run
  // before would compete with this one's workers.
  std::filesystem::remove(mdd);
  ::sync();
  for (auto _ : state)
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("kova-host run failed");
  state.counters["frames_per_second"] = benchmark::Counter(200, benchmark::Counter::kIsRate);
  std::string single = bytesOf(folder().file("jobs1.mdd"));
  state.counters["same_mdd_as_jobs_1"] = !single.empty() && bytesOf(mdd) == single ? 1 : 0;
}

BENCHMARK(kovaHostRun)
    ->Name("kovaHost/run_200_frames/jobs")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace bench
