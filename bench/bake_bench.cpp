// kova-host run as a bake on every core: the 100,000-point dense mixer over
// 600 frames and the 1,000,000-point one over 120, to an MDD and with no
// output (the frames alone), at 1, 2, 4, 8 and all cores' workers. Wall time
// of the whole process, loading included; the speed-ups are read against
// --jobs 1 of the same case in the same run. The disk's own speed stands
// beside them: the MDD's bytes written into the same folder and synced.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "glb_scene.h"
#include "io/mdd_writer.h"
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

// One writer's share of the anchor: its own descriptor, its own range, its
// write to the disk started as each chunk is in, as a bake's workers do.
// False when the disk refuses it.
bool writeRange(const std::string &path, std::uintmax_t from, std::uintmax_t to) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  std::vector<char> chunk(std::size_t(4) << 20, '\x5a');
  bool written = true;
  for (std::uintmax_t at = from; written && at < to;) {
    std::size_t length = std::size_t(std::min<std::uintmax_t>(chunk.size(), to - at));
    ssize_t count = ::pwrite(fd, chunk.data(), length, off_t(at));
    written = count > 0;
    if (written) {
      ::sync_file_range(fd, off_t(at), off_t(count), SYNC_FILE_RANGE_WRITE);
      at += std::uintmax_t(count);
    }
  }
  ::close(fd);
  return written;
}

// The file of that size laid out, filled by writers at once and synced.
bool writeAndSync(const std::string &path, std::uintmax_t size, int writers) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  bool done = ::fallocate(fd, 0, 0, off_t(size)) == 0;
  std::vector<std::thread> threads;
  std::vector<char> filled(std::size_t(writers), 0);
  for (int w = 0; done && w < writers; ++w)
    threads.emplace_back([&, w] {
      filled[std::size_t(w)] = writeRange(path, size * std::uintmax_t(w) / std::uintmax_t(writers),
                                          size * std::uintmax_t(w + 1) / std::uintmax_t(writers));
    });
  for (std::thread &thread : threads)
    thread.join();
  for (char one : filled)
    done = done && one;
  done = done && ::fsync(fd) == 0;
  ::close(fd);
  return done;
}

// What the disk allows a bake: a file of the MDD's size laid out, filled by
// one writer per core and synced before the clock stops.
void diskAnchor(benchmark::State &state) {
  std::size_t points = std::size_t(state.range(0));
  std::size_t frames = std::size_t(state.range(1));
  std::uintmax_t size = simhost::MddWriter::fileSize(frames, points);
  std::string path = folderFor(points).file("anchor.bin");
  int writers = allCores();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(path);
    ::sync();
    state.ResumeTiming();
    if (!writeAndSync(path, size, writers))
      state.SkipWithError("the disk refused the anchor's file");
  }
  std::filesystem::remove(path);
  state.counters["writers"] = writers;
  state.counters["MB"] = double(size) / 1e6;
}

[[maybe_unused]] const bool registered = [] {
  for (auto [points, frames] : {std::pair{100000, 600}, std::pair{1000000, 120}}) {
    for (int mdd : {1, 0})
      for (int jobs : {1, 2, 4, 8, 0})
        benchmark::RegisterBenchmark("kovaBake", bake)
            ->Args({points, frames, jobs, mdd})
            ->ArgNames({"points", "frames", "jobs", "mdd"})
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    // Beside the bakes of its size: their folder is still there.
    benchmark::RegisterBenchmark("kovaBake/diskAnchor", diskAnchor)
        ->Args({points, frames})
        ->ArgNames({"points", "frames"})
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

} // namespace

} // namespace bench
