// The two batch scripts of a farm bake: the job array whose task N renders
// chunk N into its piece, and the join of the pieces into the output.
#pragma once

#include <string>

#include "commands/frame_range.h"

namespace simhost {

// What the scripts run, every path absolute and as the nodes see it.
struct FarmJob {
  std::string kovaHost;
  std::string plugin;
  std::string contentDir; // "": none
  std::string scene;
  std::string objectName; // "": the scene's first
  std::string folder;     // the bake's folder: pieces, logs, scripts
  std::string output;     // the joined MDD
  FrameRange frames;      // the whole bake
  int chunkFrames = 1;
};

// The task script reads its chunk from SLURM_ARRAY_TASK_ID and writes its
// output into the chunk's log in the folder, the join into join.log. Every
// outside word is quoted, so a path or name cannot run a command.
std::string chunkTaskScript(const FarmJob &job);
std::string joinScript(const FarmJob &job);

} // namespace simhost
