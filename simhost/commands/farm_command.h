// kova-host farm: a long bake sent to a Slurm cluster as a job array, one
// task per chunk of frames rendering its own MDD piece, and a join job that
// runs once every task has succeeded.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "commands/frame_range.h"

namespace simhost {

struct FarmOptions {
  std::string input; // a scene (.json, .lws) or an object file
  std::string plugin;
  std::string contentDir;
  std::string kovaHost; // this program, which the tasks run
  std::string mddPath;
  std::optional<FrameRange> frames; // default: the scene's
  int chunkFrames = 100;
  std::string objectName;
  std::string partition; // "": the cluster's default
  bool wait = false;
  bool dryRun = false;
  bool progress = false; // a progress bar on standard error while waiting
};

// Writes the scripts into OUT.farm beside the output and submits the chunks
// whose pieces are missing or not whole (all of them at first), then the
// join; prints the job ids to out. --dry-run prints the scripts and the
// sbatch commands instead and writes nothing. Throws std::runtime_error (or
// the scene's and the loader's errors) naming the file or the chunk.
void runFarm(const FarmOptions &options, std::ostream &out, std::ostream &err);

} // namespace simhost
