#include "io/temporary_files.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

#include "io/stop_signals.h"

namespace simhost {
namespace {

// Fixed storage, so that the signal handler reads it without allocating or
// locking: a slot's path is written while it is claimed and read only while
// it is live.
enum SlotState : int { slotFree, slotClaimed, slotLive };

struct Slot {
  std::atomic<int> state{slotFree};
  char path[PATH_MAX];
};

constexpr int slotCount = 64;
Slot slots[slotCount];

extern "C" void removeAndStop(int signal) {
  for (Slot &slot : slots)
    if (slot.state.load(std::memory_order_acquire) == slotLive)
      ::unlink(slot.path);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

} // namespace

int rememberTemporary(const std::string &path) noexcept {
  if (path.size() >= PATH_MAX)
    return -1;
  for (int i = 0; i < slotCount; ++i) {
    int expected = slotFree;
    if (!slots[i].state.compare_exchange_strong(expected, slotClaimed, std::memory_order_acquire))
      continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    slots[i].state.store(slotLive, std::memory_order_release);
    return i;
  }
  return -1;
}

void forgetTemporary(int slot) noexcept {
  if (slot >= 0 && slot < slotCount)
    slots[slot].state.store(slotFree, std::memory_order_release);
}

void removeTemporariesOnStop() {
  struct sigaction action {};
  action.sa_handler = removeAndStop;
  sigemptyset(&action.sa_mask);
  // One stop at a time: a second signal waits until the first has cleaned up.
  for (int signal : stopSignals)
    sigaddset(&action.sa_mask, signal);
  for (int signal : stopSignals) {
    // A signal ignored from the start (a job started in the background by a
    // script ignores Ctrl-C) stays ignored.
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
      continue;
    sigaction(signal, &action, nullptr);
  }
}

} // namespace simhost
