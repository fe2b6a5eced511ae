// Splits a played frame's points among worker processes forked after a whole frame.
#include "serve/frame_workers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "commands/worker_processes.h"
#include "plugin/frame_loop.h"

namespace simhost {
namespace {

// Shares start on a multiple of the plug-in's block of points, so that each
// block is worked out ahead exactly as in one pass.
constexpr std::size_t kShareAlignment = 1024;
constexpr std::size_t kMinimumPoints = 100000;
constexpr unsigned kMostWorkers = 7;

// Sent without SIGPIPE: a worker that has died is a failed frame, not the
// end of the server.
bool sendWhole(int fd, const void *bytes, std::size_t size) {
  const char *at = static_cast<const char *>(bytes);
  while (size > 0) {
    ssize_t written = ::send(fd, at, size, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    at += written;
    size -= std::size_t(written);
  }
  return true;
}

bool receiveWhole(int fd, void *bytes, std::size_t size) {
  char *at = static_cast<char *>(bytes);
  while (size > 0) {
    ssize_t got = ::recv(fd, at, size, 0);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    at += got;
    size -= std::size_t(got);
  }
  return true;
}

// Closes every descriptor but the standard three and this one: a worker
// holds none of the server's sockets, nor an earlier worker's channel,
// whose closing must end that worker.
void keepOnly(int kept) {
  if (kept > 3)
    ::close_range(3, unsigned(kept) - 1, 0);
  ::close_range(unsigned(kept) + 1, ~0U, 0);
}

std::vector<std::size_t> shareStarts(std::size_t count, std::size_t shares) {
  std::size_t blocks = (count + kShareAlignment - 1) / kShareAlignment;
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i <= shares; ++i)
    starts.push_back(std::min(count, blocks * i / shares * kShareAlignment));
  return starts;
}

} // namespace

unsigned defaultFrameWorkers(std::size_t points) {
  if (points < kMinimumPoints)
    return 0;
  return std::min(kMostWorkers, unsigned(std::max(1, availableCores())) - 1);
}

FrameWorkers::FrameWorkers(unsigned workers) : wanted_(workers) {}

FrameWorkers::~FrameWorkers() {
  forget();
}

void FrameWorkers::forget() {
  for (Worker &worker : workers_)
    ::close(worker.channel); // its next read ends it
  for (Worker &worker : workers_) {
    int status = 0;
    while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  workers_.clear();
  starts_.clear();
  if (shared_)
    ::munmap(shared_, sharedBytes_);
  shared_ = nullptr;
  sharedBytes_ = 0;
  forkedFrom_ = nullptr;
  count_ = 0;
}

void FrameWorkers::deform(FrameLoop &loop, int frame, std::vector<Point> &points) {
  sharing_ = 0;
  if (forkedFrom_ && (forkedFrom_ != &loop || loop.pointCount() != count_))
    forget();
  if (!workers_.empty()) {
    if (split(loop, frame, points)) {
      sharing_ = unsigned(workers_.size());
      return;
    }
    failed_ = true;
    forget();
  }
  loop.deform(frame, points);
  if (wanted_ > 0 && !failed_ && points.size() >= 2 * kShareAlignment)
    fork(loop, points.size());
}

bool FrameWorkers::split(FrameLoop &loop, int frame, std::vector<Point> &points) {
  for (Worker &worker : workers_)
    if (!sendWhole(worker.channel, &frame, sizeof frame))
      return false;
  std::size_t own = workers_.size();
  bool whole = false;
  std::exception_ptr fault;
  try {
    whole = loop.deformRange(frame, starts_[own], starts_[own + 1], shared_ + starts_[own]);
  } catch (...) {
    fault = std::current_exception();
  }
  // Every answer is read, so that none is taken for the next frame's.
  for (Worker &worker : workers_) {
    char answer = 0;
    whole = receiveWhole(worker.channel, &answer, 1) && answer == 1 && whole;
  }
  if (fault) {
    forget();
    std::rethrow_exception(fault);
  }
  if (!whole)
    return false;
  points.assign(shared_, shared_ + count_);
  return true;
}

void FrameWorkers::fork(FrameLoop &loop, std::size_t count) {
  std::size_t shares = std::min<std::size_t>(wanted_ + 1, count / kShareAlignment);
  sharedBytes_ = count * sizeof(Point);
  void *mapped =
      ::mmap(nullptr, sharedBytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) {
    sharedBytes_ = 0;
    failed_ = true;
    return;
  }
  shared_ = static_cast<Point *>(mapped);
  count_ = count;
  forkedFrom_ = &loop;
  starts_ = shareStarts(count, shares);
  for (std::size_t i = 0; i + 1 < shares; ++i) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
      break;
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ends[0]);
      serve(loop, i, ends[1]);
    }
    ::close(ends[1]);
    if (pid < 0) {
      ::close(ends[0]);
      break;
    }
    workers_.push_back({pid, ends[0]});
  }
  if (workers_.size() + 1 != shares) {
    failed_ = true;
    forget();
  }
}

// A worker: for every frame asked, its share into the shared points, until
// this process closes its end (or ends: the worker is ended with it).
void FrameWorkers::serve(FrameLoop &loop, std::size_t index, int channel) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  keepOnly(channel);
  int frame = 0;
  while (receiveWhole(channel, &frame, sizeof frame)) {
    char answer = 0;
    try {
      answer = loop.deformRange(frame, starts_[index], starts_[index + 1], shared_ + starts_[index])
                   ? 1
                   : 0;
    } catch (...) {
      answer = 0;
    }
    if (!sendWhole(channel, &answer, 1))
      break;
  }
  ::_exit(0);
}

} // namespace simhost
