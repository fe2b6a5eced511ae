// Ctrl-C (SIGINT) and SIGTERM during a run. While a guard lives, the signal
// only marks the run as interrupted; the run checks between frames and
// unwinds with Interrupted, so the owners of the temporary and partial
// outputs remove them and earlier files keep their contents.
#pragma once

#include <csignal>
#include <stdexcept>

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
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

// Ends the process as the signal would have, so that the shell sees it
// (exit status 128 + signal); for main, once everything is cleaned up.
[[noreturn]] void endBySignal(int signal);

} // namespace simhost
