// Ctrl-C (SIGINT), SIGTERM and SIGHUP (a closed terminal) during a run. While a guard lives, the
// signal only marks the run as interrupted; the run checks between frames and unwinds with
// Interrupted, so the owners of the temporary and partial outputs remove them and earlier files
// keep their contents.
#pragma once

#include <csignal>
#include <iterator>
#include <stdexcept>

#include "io/stop_signals.h"

namespace simhost {

class Interrupted : public std::runtime_error {
public:
  explicit Interrupted(int signal);
  int signal() const { return signal_; }

private:
  int signal_;
};

class InterruptGuard {
public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard &) = delete;
  InterruptGuard &operator=(const InterruptGuard &) = delete;

  // Throws Interrupted when a signal has come since the guard was made.
  void check() const;

private:
  // Indexed as stopSignals; a signal ignored from the start (nohup, a job
  // started in the background) stays ignored.
  struct sigaction previous_[std::size(stopSignals)]{};
};

// Ends the process as the signal would have, so that the shell sees it
// (exit status 128 + signal); for main, once everything is cleaned up.
[[noreturn]] void endBySignal(int signal);

} // namespace simhost
