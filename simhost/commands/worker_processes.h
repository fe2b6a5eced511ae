// Child processes forked from this one, each running a function with its
// standard output and error going to files, side by side and waited for
// together. A worker starts from this process's state at the fork (a scene
// already loaded, say), so it has nothing to load again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commands/interruption.h"

namespace simhost {

struct WorkerCommand {
  // Runs in the worker, which ends when it returns (status 0) or throws (its
  // message on standard error, status 1; Interrupted: ended by the signal).
  // It writes a byte to reportDescriptor per finished frame.
  std::function<void(int reportDescriptor)> body;
  std::string outputPath; // standard output goes here
  std::string errorPath;  // standard error goes here
};

// Forks one worker per command and waits for all of them. When one fails,
// the others are stopped (SIGTERM) and waited for, and std::runtime_error is
// thrown with that worker's message (or how it ended). When interrupt
// catches a signal, every worker is stopped and waited for, and Interrupted
// is thrown. No worker is left running after it returns. onFrames receives
// the total of the frames the workers have reported so far.
void runWorkers(const std::vector<WorkerCommand> &commands, const InterruptGuard &interrupt,
                const std::function<void(int)> &onFrames);

} // namespace simhost
