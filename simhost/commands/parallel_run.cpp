#include "commands/parallel_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>

#include "commands/frame_claims.h"
#include "commands/interruption.h"
#include "commands/progress_bar.h"
#include "commands/worker_processes.h"
#include "io/atomic_file.h"
#include "io/mdd_reader.h"
#include "io/mdd_writer.h"
#include "io/preview_png.h"

namespace simhost {
namespace {

namespace fs = std::filesystem;

// A hidden scratch directory beside the first output (so that pieces are
// moved, not copied, into place), removed with everything in it.
class ScratchFolder {
public:
  explicit ScratchFolder(const fs::path &near) {
    fs::path parent = near.empty() ? fs::temp_directory_path() : fs::absolute(near).parent_path();
    std::string pattern = (parent / ".kova-jobs-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error(parent.string() +
                               ": cannot create a scratch folder for the workers");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;

  std::string file(const std::string &name) const { return (path_ / name).string(); }

private:
  fs::path path_;
};

fs::path firstOutput(const RunOptions &options) {
  for (const std::string *path :
       {&options.objDirectory, &options.mddPath, &options.previewPath, &options.savePath})
    if (!path->empty())
      return *path;
  return {};
}

// Renames, or copies where the two lie on different file systems.
void moveFile(const fs::path &from, const fs::path &to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (!error)
    return;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::remove(from);
}

// The workers a range is rendered by: jobs, but never more than its frames.
int workerCount(const FrameRange &range, int jobs) {
  return std::max(1, std::min(jobs, range.count()));
}

struct Piece {
  RunOptions options;
  WorkerCommand command;
};

// One piece per worker, each over the whole range, taking its frames from
// claims. cache: the MDD the workers fill in place (empty: none).
std::vector<Piece> planPieces(const RunOptions &options, const FrameRange &range,
                              const ScratchFolder &scratch, const std::string &cache,
                              FrameClaims &claims, const PieceRenderer &render) {
  std::vector<Piece> pieces;
  int workers = workerCount(range, options.jobs);
  for (int worker = 0; worker < workers; ++worker) {
    std::string n = std::to_string(worker);
    RunOptions piece = options;
    piece.frames = range;
    piece.jobs = 1;
    piece.progress = false;
    piece.mddPath.clear();
    piece.previewPath.clear();
    piece.mddIntoPath = cache;
    piece.claims = &claims;
    piece.objDirectory = options.objDirectory.empty() ? "" : scratch.file("obj" + n);
    // Only the worker that renders the range's last frame saves.
    piece.savePath = options.savePath.empty() ? "" : scratch.file("scene" + n + ".json");
    WorkerCommand command{[piece, &render](int reportDescriptor) {
                            RunOptions reporting = piece;
                            reporting.frameReportDescriptor = reportDescriptor;
                            render(reporting, std::cout, std::cerr);
                          },
                          scratch.file("out" + n + ".txt"), scratch.file("err" + n + ".txt")};
    pieces.push_back({piece, std::move(command)});
  }
  return pieces;
}

void writePreview(const RunOptions &options, const Mesh &mesh, const FrameRange &range,
                  const std::string &cache) {
  std::vector<std::pair<int, std::vector<Point>>> frames;
  MddReader reader(cache);
  for (int frame : previewFrames(range.first, range.last))
    frames.emplace_back(frame, reader.frame(std::size_t(frame - range.first)));
  writePreviewPng(options.previewPath, mesh, frames);
}

// The MDD the workers fill: the one asked for, or one in the scratch folder
// for the preview alone; null when neither is wanted.
std::unique_ptr<MddWriter> layOutCache(const RunOptions &options, const FrameRange &range,
                                       const Mesh &mesh, double framesPerSecond,
                                       const ScratchFolder &scratch) {
  if (options.mddPath.empty() && options.previewPath.empty())
    return nullptr;
  std::string path = options.mddPath.empty() ? scratch.file("frames.mdd") : options.mddPath;
  auto cache = std::make_unique<MddWriter>(
      path, std::size_t(range.count()),
      [&](std::size_t i) { return double(range.first + int(i)) / framesPerSecond; },
      mesh.points.size());
  // Where the file system cannot lay it out, the workers write it as it grows.
  cache->layOut();
  return cache;
}

// Every worker has succeeded, so each has written all its frames; the size
// checks that the file holds them all before it appears under its name.
void checkCacheFilled(const MddWriter &cache, const FrameRange &range, const Mesh &mesh) {
  std::uintmax_t expected = MddWriter::fileSize(std::size_t(range.count()), mesh.points.size());
  std::error_code error;
  std::uintmax_t size = fs::file_size(cache.temporaryPath(), error);
  if (error || size != expected)
    throw std::runtime_error(cache.temporaryPath() + ": the workers left " + std::to_string(size) +
                             " bytes of the " + std::to_string(expected) + " expected");
}

// The frames reach the disk together, then their names in the folder.
void moveObjFrames(const RunOptions &options, const std::vector<Piece> &pieces) {
  fs::path target(options.objDirectory);
  syncFilesOf(pieces.front().options.objDirectory);
  fs::create_directories(target);
  for (const Piece &piece : pieces)
    for (const auto &entry : fs::directory_iterator(piece.options.objDirectory))
      moveFile(entry.path(), target / entry.path().filename());
  // Its whole file system: a frame copied across file systems syncs too.
  syncFilesOf(target.string());
}

// The save of the worker that rendered the range's last frame.
void moveSavedScene(const RunOptions &options, const std::vector<Piece> &pieces) {
  for (const Piece &piece : pieces)
    if (fs::exists(piece.options.savePath))
      return moveFile(piece.options.savePath, options.savePath);
  throw std::runtime_error(options.savePath + ": no worker saved the scene after the last frame");
}

// The frame a summary line is about ("frame N: ..."); lines without one go
// last, in the order given.
long long summaryFrame(const std::string &line) {
  long long frame = 0;
  if (std::sscanf(line.c_str(), "frame %lld:", &frame) == 1)
    return frame;
  return std::numeric_limits<long long>::max();
}

// The workers' summaries, one line per frame, as one process prints them:
// in frame order.
void printInFrameOrder(const std::vector<Piece> &pieces, std::ostream &out) {
  std::vector<std::string> lines;
  for (const Piece &piece : pieces) {
    std::ifstream in(piece.command.outputPath, std::ios::binary);
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
  }
  std::stable_sort(lines.begin(), lines.end(), [](const std::string &a, const std::string &b) {
    return summaryFrame(a) < summaryFrame(b);
  });
  for (const std::string &line : lines)
    out << line << '\n';
}

} // namespace

void runInWorkers(const RunOptions &options, const FrameRange &range, const Mesh &mesh,
                  double framesPerSecond, const PieceRenderer &render, std::ostream &out,
                  std::ostream &err) {
  InterruptGuard interrupt;
  ScratchFolder scratch(firstOutput(options));
  std::unique_ptr<MddWriter> cache = layOutCache(options, range, mesh, framesPerSecond, scratch);
  FrameClaims claims(range);
  std::vector<Piece> pieces = planPieces(
      options, range, scratch, cache ? cache->temporaryPath() : std::string(), claims, render);
  std::vector<WorkerCommand> commands;
  for (const Piece &piece : pieces)
    commands.push_back(piece.command);

  auto start = std::chrono::steady_clock::now();
  {
    ProgressBar progress(range.count(), options.progress);
    runWorkers(commands, interrupt, [&](int done) { progress.step(done); });
  }
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  interrupt.check();

  if (cache) {
    checkCacheFilled(*cache, range, mesh);
    cache->countFramesWrittenElsewhere(std::size_t(range.count()));
  }
  if (!options.previewPath.empty())
    writePreview(options, mesh, range, cache->temporaryPath());
  if (!options.savePath.empty())
    moveSavedScene(options, pieces);
  if (!options.mddPath.empty())
    cache->commit();
  if (!options.objDirectory.empty())
    moveObjFrames(options, pieces);
  printInFrameOrder(pieces, out);
  out.flush();
  char line[160];
  double seconds = elapsed.count();
  std::snprintf(line, sizeof line, "%d frames in %.3f s (%.1f frames per second, %zu workers)\n",
                range.count(), seconds, seconds > 0 ? range.count() / seconds : 0.0, pieces.size());
  err << line;
}

} // namespace simhost
