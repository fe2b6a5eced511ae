// kova-host run: deform an object over a frame range and write it out.
#include "commands/run_command.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

#include "commands/finite_check.h"
#include "commands/frame_claims.h"
#include "commands/gltf_export.h"
#include "commands/interruption.h"
#include "commands/parallel_run.h"
#include "commands/progress_bar.h"
#include "commands/run_outputs.h"
#include "commands/scene_displacements.h"
#include "commands/scene_writer.h"
#include "commands/worker_processes.h"
#include "host.h"
#include "io/atomic_file.h"
#include "io/mdd_region_writer.h"
#include "io/mdd_writer.h"
#include "io/obj_writer.h"
#include "io/preview_png.h"
#include "io/scene_source.h"
#include "plugin/displacement_server.h"
#include "plugin/frame_loop.h"

namespace simhost {

namespace {

namespace fs = std::filesystem;

// OBJ frames go to a fresh directory beside the target, moved into place
// when the run has succeeded, so a failed run leaves no frames behind.
class ObjFrames {
public:
  explicit ObjFrames(const std::string &directory) : target_(directory) {
    if (directory.empty())
      return;
    fs::path parent = fs::absolute(target_).parent_path();
    if (!fs::is_directory(parent))
      throw std::runtime_error(directory + ": its folder " + parent.string() + " does not exist");
    // A staging folder already there may hold the user's files (or frames of
    // a run that was killed): never delete it, say so.
    fs::path staging = parent / (target_.filename().string() + ".partial");
    if (fs::exists(fs::symlink_status(staging)))
      throw std::runtime_error("--obj " + directory + ": " + staging.string() +
                               " already exists (left by a run that was killed?); remove or "
                               "rename it first");
    fs::create_directory(staging);
    staging_ = staging;
  }
  ~ObjFrames() {
    std::error_code ignored;
    if (!staging_.empty())
      fs::remove_all(staging_, ignored);
  }
  void add(int frame, const Mesh &mesh, const std::vector<Point> &points) {
    if (!staging_.empty())
      writeObjFrame(staging_.string(), frame, mesh, points);
  }
  // The frames reach the disk together, then their names in the folder.
  void commit() {
    if (staging_.empty())
      return;
    syncFilesOf(staging_.string());
    fs::create_directories(target_);
    for (const auto &entry : fs::directory_iterator(staging_))
      fs::rename(entry.path(), target_ / entry.path().filename());
    syncFolder(target_.string());
    fs::remove_all(staging_);
    staging_.clear();
  }

private:
  fs::path target_;
  fs::path staging_;
};

struct FrameSummary {
  int moved = 0;
  double largest = 0.0;
};

FrameSummary summarise(const Mesh &mesh, const std::vector<Point> &points) {
  FrameSummary summary;
  for (std::size_t i = 0; i < points.size(); ++i) {
    double squared = 0.0;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      double d = double(points[i][axis]) - double(mesh.points[i][axis]);
      squared += d * d;
    }
    if (squared > 0.0)
      ++summary.moved;
    summary.largest = std::max(summary.largest, std::sqrt(squared));
  }
  return summary;
}

// A worker whose parent has gone (the pipe's reader is closed) stops: no
// one would collect its frames.
void reportFrame(int descriptor) {
  if (descriptor < 0)
    return;
  const char done = '.';
  ssize_t written = 0;
  while ((written = ::write(descriptor, &done, 1)) < 0 && errno == EINTR) {
  }
  if (written < 0 && errno == EPIPE)
    throw std::runtime_error("the run that started this worker has ended; stopping");
}

// A worker's failure at a frame: the other workers take no further frame,
// and the run reports the earliest frame that failed, as one process would.
[[noreturn]] void placeFailure(FrameClaims *claims, int frame, const std::exception &error) {
  if (!claims)
    throw;
  claims->stop();
  throw PlacedFailure(frame, error.what());
}

const AppliedDisplacement &chooseObject(const Host &host, const RunOptions &options) {
  for (const auto &applied : host.displacements())
    if (options.objectName.empty() || applied->object->name == options.objectName)
      return *applied;
  if (!options.objectName.empty()) {
    bool exists = host.scene().findByName(options.objectName) != nullptr;
    throw std::runtime_error(options.input + ": --object \"" + options.objectName + "\": " +
                             (exists ? "that object carries no Kova displacement (or has no points)"
                                     : "no item of that name"));
  }
  throw std::runtime_error(options.input + ": no object carries the Kova displacement");
}

void printSpeed(std::ostream &err, int frames, std::chrono::duration<double> elapsed) {
  char line[128];
  double seconds = elapsed.count();
  std::snprintf(line, sizeof line, "%d frames in %.3f s (%.1f frames per second)\n", frames,
                seconds, seconds > 0 ? frames / seconds : 0.0);
  err << line;
}

// What a run has loaded before its first frame.
struct LoadedRun {
  Host &host;
  const SceneFile &scene;
  const AppliedDisplacement &applied;
  FrameLoop &frames;
};

// The frames of a run in the order they are rendered: every frame of the
// range one after another, or those a worker of a parallel run claims.
class FrameOrder {
public:
  FrameOrder(const FrameRange &range, FrameClaims *claims) : range_(range), claims_(claims) {}
  std::optional<int> next() {
    if (claims_)
      return claims_->next();
    if (next_ > range_.last)
      return std::nullopt;
    return next_++;
  }

private:
  FrameRange range_;
  FrameClaims *claims_;
  int next_ = range_.first; // a range's last frame always has a next
};

// The files a run writes as its frames come, each frame added in turn and all of them committed
// once the range is done; without any, the run prints a line per frame.
class FrameOutputs {
public:
  FrameOutputs(const RunOptions &options, const FrameRange &range, double fps, const Mesh &mesh)
      : options_(options), range_(range), mesh_(mesh) {
    if (!options.mddPath.empty())
      mdd_ = std::make_unique<MddWriter>(
          options.mddPath, std::size_t(range.count()),
          [range, fps](std::size_t i) { return double(range.first + int(i)) / fps; },
          mesh.points.size());
    if (!options.mddIntoPath.empty())
      region_ = std::make_unique<MddRegionWriter>(options.mddIntoPath, mesh.points.size());
    obj_ = std::make_unique<ObjFrames>(options.objDirectory);
    if (!options.previewPath.empty())
      previewAt_ = previewFrames(range.first, range.last);
  }

  bool summaryOnly() const {
    return !mdd_ && !region_ && options_.objDirectory.empty() && options_.previewPath.empty() &&
           options_.savePath.empty();
  }

  // The files' part of the frame; a failure here is the frame's.
  void write(int frame, const std::vector<Point> &points) {
    if (mdd_)
      mdd_->addFrame(points);
    if (region_)
      region_->writeFrame(std::size_t(frame - range_.first), points);
    obj_->add(frame, mesh_, points);
  }

  void keepPreview(int frame, const std::vector<Point> &points) {
    if (std::find(previewAt_.begin(), previewAt_.end(), frame) != previewAt_.end())
      previews_.emplace_back(frame, points);
  }

  // The saved values are those after the range's last frame; of the workers
  // of a parallel run, the one that rendered it saves.
  void commit(const LoadedRun &run, std::optional<int> last) {
    if (!options_.previewPath.empty())
      writePreviewPng(options_.previewPath, mesh_, previews_);
    if (!options_.savePath.empty() && last == range_.last)
      writeSceneFile(options_.savePath, sceneWithSavedStates(run.scene, run.host));
    if (mdd_)
      mdd_->commit();
    obj_->commit();
  }

private:
  const RunOptions &options_;
  FrameRange range_;
  const Mesh &mesh_;
  std::unique_ptr<MddWriter> mdd_;
  std::unique_ptr<MddRegionWriter> region_;
  std::unique_ptr<ObjFrames> obj_; // made after the MDD writers, as it takes its folder
  std::vector<int> previewAt_;
  std::vector<std::pair<int, std::vector<Point>>> previews_;
};

void printSummary(std::ostream &out, int frame, const Mesh &mesh,
                  const std::vector<Point> &points) {
  FrameSummary summary = summarise(mesh, points);
  char line[128];
  std::snprintf(line, sizeof line, "frame %d: %d of %zu points moved, largest displacement %.6g\n",
                frame, summary.moved, points.size(), summary.largest);
  out << line;
}

// The frames of options.frames with the host as loaded; a worker of a
// parallel run renders the frames it claims.
void renderFrames(const LoadedRun &run, const RunOptions &options, std::ostream &out,
                  std::ostream &err) {
  const Mesh &mesh = *run.applied.object->mesh;
  FrameRange range = *options.frames;
  InterruptGuard interrupt;
  FiniteCheck finite(run.scene, *run.applied.object);
  FrameOutputs outputs(options, range, run.host.scene().framesPerSecond, mesh);
  bool summaryOnly = outputs.summaryOnly();
  ProgressBar progress(range.count(), options.progress);
  auto start = std::chrono::steady_clock::now();
  std::vector<Point> points;
  FrameOrder order(range, options.claims);
  int rendered = 0;
  std::optional<int> last;
  while (std::optional<int> next = order.next()) {
    int frame = *next;
    last = frame;
    interrupt.check();
    try {
      run.frames.deform(frame, points);
      finite.check(frame, points);
      outputs.write(frame, points);
    } catch (const std::exception &error) {
      placeFailure(options.claims, frame, error);
    }
    outputs.keepPreview(frame, points);
    if (summaryOnly)
      printSummary(out, frame, mesh, points);
    progress.step(++rendered);
    reportFrame(options.frameReportDescriptor);
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  interrupt.check();
  outputs.commit(run, last);
  out.flush();
  printSpeed(err, rendered, elapsed);
}

} // namespace

void runScene(const RunOptions &options, std::ostream &out, std::ostream &err) {
  Host host;
  SceneFile scene =
      openSceneOrObject(options.input, host.scene(), options.layer, options.contentDir);
  DisplacementServer server(host, options.plugin);
  applySceneDisplacements(host, server, scene);
  const AppliedDisplacement &applied = chooseObject(host, options);
  const Mesh &mesh = *applied.object->mesh;

  RunOptions whole = options;
  whole.frames =
      options.frames.value_or(FrameRange{host.scene().firstFrame, host.scene().lastFrame});
  FrameLoop frames(host, applied);
  checkRunOutputs(whole, scene, mesh, *whole.frames,
                  [&](int frame, std::vector<Point> &points) { frames.deform(frame, points); });
  std::unique_ptr<GltfExport> gltf = startGltfExport(whole, host, applied, frames);
  if (gltf && writesOnlyGltf(whole))
    return gltf->commit(out);
  LoadedRun run{host, scene, applied, frames};
  if (whole.jobs > 1 && whole.frames->count() > 1) {
    // The plug-in fills its caches of the object's maps at its first frame.
    // Filled once here, before the fork, they are shared by every worker
    // instead of being built again in each; the frame itself is rendered
    // again by its worker.
    std::vector<Point> first;
    frames.deform(whole.frames->first, first);
    runInWorkers(
        whole, *whole.frames, mesh, host.scene().framesPerSecond,
        [&](const RunOptions &piece, std::ostream &pieceOut, std::ostream &pieceErr) {
          renderFrames(run, piece, pieceOut, pieceErr);
        },
        out, err);
  } else {
    renderFrames(run, whole, out, err);
  }
  if (gltf)
    gltf->commit(out);
}

} // namespace simhost
