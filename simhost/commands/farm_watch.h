// Following a submitted farm bake (farm --wait) until its output is joined
// or a chunk has failed, with a progress bar of the chunks done.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "commands/farm_plan.h"

namespace simhost {

struct FarmWatch {
  std::string arrayId; // "": every piece was whole, only the join was sent
  std::string joinId;
  std::vector<FarmChunk> submitted; // the chunks the array renders
  int totalChunks = 0;              // those already whole included
  std::string folder;               // where the pieces and logs are
  std::string output;
  std::size_t frames = 0; // of the joined output
  std::size_t points = 0;
  std::function<bool(const FarmChunk &)> pieceWhole;
  bool progressBar = false; // standard error is a terminal
};

// Returns once the join has succeeded and the output holds every frame.
// Throws std::runtime_error naming each failed chunk with its frames, the
// last line of its log and the log's path, once every task has ended (the
// join, which can no longer run, is cancelled); or naming the join's log
// when the join failed. Ctrl-C stops the watch (Interrupted), not the jobs.
void watchFarm(const FarmWatch &watch, std::ostream &err);

// The last line of the file that holds text, for a failed task's message;
// "" when it cannot be read.
std::string lastLogLine(const std::string &path);

} // namespace simhost
