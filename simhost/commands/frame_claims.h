// The frames of a range handed out one at a time to the workers of a
// parallel run, from a counter they share: a worker on a faster or less busy
// core takes more frames than a fixed share would give it, and the workers
// finish together. Made before the workers are forked.
#pragma once

#include <atomic>
#include <optional>

#include "commands/frame_range.h"

namespace simhost {

class FrameClaims {
public:
  // Throws std::runtime_error when the shared counter cannot be made.
  explicit FrameClaims(const FrameRange &range);
  ~FrameClaims();
  FrameClaims(const FrameClaims &) = delete;
  FrameClaims &operator=(const FrameClaims &) = delete;

  // A frame no process has claimed yet, in increasing order; none once the
  // range is handed out.
  std::optional<int> next();
  // No frame is handed out from now on, to any process: a worker that
  // failed stops the others once they have done the frames they hold.
  void stop();

private:
  FrameRange range_;
  std::atomic<int> *claimed_ = nullptr; // frames handed out, in memory the forks share
};

} // namespace simhost
