// Checks on a run's outputs made before any work, so that a run that could
// only fail or do harm refuses at once: an output that names one of the
// run's inputs or another output, and outputs that cannot fit on their disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace simhost {

struct PlannedOutput {
  std::string option; // "--mdd", as the user wrote it
  std::string path;
  bool directory = false;   // --obj: a folder of frame_NNNN.obj files
  std::uintmax_t bytes = 0; // what it will take on disk (an estimate for text)
};

// Throws std::runtime_error naming the option and the file.
void checkOutputsDistinct(const std::vector<PlannedOutput> &outputs,
                          const std::vector<std::string> &inputs);
// Throws std::runtime_error saying how much the outputs need and how much
// is free.
void checkOutputsFit(const std::vector<PlannedOutput> &outputs);

// "10.6 TB", "512 bytes": sizes as the messages give them.
std::string readableSize(std::uintmax_t bytes);

} // namespace simhost
