/*
 * Turns stop signals into a flag that the run polls: the guard's constructor installs a handler
 * that only stores the signal's number, check() throws once one is stored, and the destructor puts
 * the previous actions back.
 */
#include "commands/interruption.h"

#include <cstdlib>
#include <cstring>

namespace simhost {
namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void noteSignal(int signal) {
  caught = signal;
}

} // namespace

Interrupted::Interrupted(int signal)
    : std::runtime_error(std::string("interrupted by ") +
                         (signal == SIGINT ? "Ctrl-C" : ::strsignal(signal)) +
                         "; no output was written"),
      signal_(signal) {}

InterruptGuard::InterruptGuard() {
  caught = 0;
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  // Lets system calls that can resume do so after the handler, rather than fail with EINTR in the
  // middle of a frame.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(stopSignals); ++i) {
    sigaction(stopSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler != SIG_IGN)
      sigaction(stopSignals[i], &action, nullptr);
  }
}

InterruptGuard::~InterruptGuard() {
  for (std::size_t i = 0; i < std::size(stopSignals); ++i)
    sigaction(stopSignals[i], &previous_[i], nullptr);
}

void InterruptGuard::check() const {
  if (caught)
    throw Interrupted(caught);
}

void endBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  std::_Exit(128 + signal); // should the signal be blocked
}

} // namespace simhost
