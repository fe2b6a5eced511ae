// Child processes of a program, each with its standard output and error
// going to files, run side by side and waited for together.
#pragma once

#include <string>
#include <vector>

namespace simhost {

struct WorkerCommand {
  std::vector<std::string> arguments; // the program's arguments, argv[0] excluded
  std::string outputPath;             // standard output goes here
  std::string errorPath;              // standard error goes here
};

// Starts one process of program per command and waits for all of them. When
// one fails, the others still running are stopped (SIGTERM to their process
// ids) and std::runtime_error is thrown with that worker's last line of
// standard error (or how it ended). SIGINT or SIGTERM while they run stops
// them all and throws too.
void runWorkers(const std::string &program, const std::vector<WorkerCommand> &commands);

} // namespace simhost
