// The page's played frames on a big object, its points split among worker
// processes forked after a whole frame: each worker holds its own copy of
// the instance (one instance is not safe to evaluate from two threads), so
// every share is evaluated with the same plug-in state as one pass would be.
#pragma once

#include <cstddef>
#include <vector>

#include "scene/mesh.h"

namespace simhost {

class FrameLoop;

class FrameWorkers {
public:
  // workers: the processes beside this one (0: every frame in this process).
  explicit FrameWorkers(unsigned workers);
  virtual ~FrameWorkers();
  FrameWorkers(const FrameWorkers &) = delete;
  FrameWorkers &operator=(const FrameWorkers &) = delete;

  // The frame's points through loop: split among the workers when they were
  // forked from this loop's state, else in this process, forking the workers
  // after the frame for the next. A worker that fails or ends leaves the
  // frame to this process and the workers are not forked again.
  void deform(FrameLoop &loop, int frame, std::vector<Point> &points);
  // The instance or the scene may have changed: the workers hold the old
  // state and end; the next deform forks new ones.
  void forget();
  // How many workers share the last frame (0 when this process did it all).
  unsigned sharing() const { return sharing_; }

private:
  struct Worker {
    int pid = -1;
    int channel = -1; // frames to the worker; one byte back per frame: 1 when its share is in
  };
  void fork(FrameLoop &loop, std::size_t count);
  bool split(FrameLoop &loop, int frame, std::vector<Point> &points);
  [[noreturn]] void serve(FrameLoop &loop, std::size_t index, int channel);

  unsigned wanted_;
  bool failed_ = false;
  unsigned sharing_ = 0;
  FrameLoop *forkedFrom_ = nullptr;
  std::size_t count_ = 0;
  Point *shared_ = nullptr;
  std::size_t sharedBytes_ = 0;
  std::vector<Worker> workers_;
  std::vector<std::size_t>
      starts_; // share i is [starts_[i], starts_[i + 1]); the last is this process's
};

// The workers the page splits frames among by default: none below 100,000
// points, else the cores this process may run on less one, at most 7.
unsigned defaultFrameWorkers(std::size_t points);

} // namespace simhost
