// Ctrl-C (SIGINT) and SIGTERM during a run.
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
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previousInt_);
  sigaction(SIGTERM, &action, &previousTerm_);
}

InterruptGuard::~InterruptGuard() {
  sigaction(SIGINT, &previousInt_, nullptr);
  sigaction(SIGTERM, &previousTerm_, nullptr);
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
