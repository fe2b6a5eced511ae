// Child processes of a program, each with its standard output and error
// going to files, run side by side and waited for together.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commands/interruption.h"

namespace simhost {

struct WorkerCommand {
  std::vector<std::string> arguments; // the program's arguments, argv[0] excluded
  std::string outputPath;             // standard output goes here
  std::string errorPath;              // standard error goes here
};

// Starts one process of program per command and waits for all of them. When
// one fails, the others are stopped (SIGTERM) and waited for, and
// std::runtime_error is thrown with that worker's message (or how it ended).
// When interrupt catches a signal, every worker is stopped and waited for,
// and Interrupted is thrown. No worker is left running after it returns.
// Each worker finds the write end of a pipe at workerReportDescriptor and
// writes a byte there per finished frame; onFrames receives the total so far.
void runWorkers(const std::string &program, const std::vector<WorkerCommand> &commands,
                const InterruptGuard &interrupt, const std::function<void(int)> &onFrames);

inline constexpr int workerReportDescriptor = 3;

} // namespace simhost
