// The frames of a range handed out one at a time to the workers of a parallel run, from a counter
// they share.
#include "commands/frame_claims.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/mman.h>

namespace simhost {

static_assert(std::atomic<int>::is_always_lock_free,
              "the counter is shared between processes: it must not hide a lock");

FrameClaims::FrameClaims(const FrameRange &range) : range_(range) {
  void *memory = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED)
    throw std::runtime_error(std::string("cannot share the frames between the workers: ") +
                             std::strerror(errno));
  claimed_ = new (memory) std::atomic<int>(0);
}

FrameClaims::~FrameClaims() {
  ::munmap(claimed_, sizeof(std::atomic<int>));
}

std::optional<int> FrameClaims::next() {
  // Past the end the counter only grows by one per worker, far from overflow.
  int taken = claimed_->fetch_add(1, std::memory_order_relaxed);
  // For frames 10 to 12 the takes 0, 1 and 2 give 10, 11 and 12; take 3 gives none.
  if (taken >= range_.count())
    return std::nullopt;
  return range_.first + taken;
}

void FrameClaims::stop() {
  claimed_->store(range_.count(), std::memory_order_relaxed);
}

} // namespace simhost
