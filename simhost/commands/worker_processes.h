// Child processes forked from this one, each running a function with its
// standard output and error going to files, side by side and waited for
// together. A worker starts from this process's state at the fork (a scene
// already loaded, say), so it has nothing to load again.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/interruption.h"

namespace simhost {

// Thrown by a worker's body for a failure at a place in its work (the frame
// it was rendering). When several workers fail, the run reports the failure
// at the earliest place, as one process going through the places in order
// would; the body makes the other workers stop taking new work first.
class PlacedFailure : public std::runtime_error {
public:
  PlacedFailure(long long place, const std::string &message)
      : std::runtime_error(message), place_(place) {}
  long long place() const { return place_; }

private:
  long long place_;
};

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
// thrown with that worker's message (or how it ended); the message comes
// through a pipe, so that it reaches the user even when no file can be
// written. A PlacedFailure lets the others end by themselves instead, and
// the earliest placed failure is thrown. When interrupt
// catches a signal, every worker is stopped and waited for, and Interrupted
// is thrown. No worker is left running after it returns. onFrames receives
// the total of the frames the workers have reported so far.
void runWorkers(const std::vector<WorkerCommand> &commands, const InterruptGuard &interrupt,
                const std::function<void(int)> &onFrames);

// The processors this process may run on (its affinity, which taskset, a
// container or a batch system may have narrowed below the machine's), at
// least 1: the workers a run starts unless told.
int availableCores();

} // namespace simhost
