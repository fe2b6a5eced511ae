// The disk space a run's OBJ frames will take, for the check made before the run.
#include "commands/obj_size_estimate.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "io/obj_writer.h"

namespace simhost {
namespace {

std::uintmax_t largestSampleText(const Mesh &mesh, const FrameRange &range,
                                 const FrameDeformer &deform) {
  // Frames 0 to 9 give samples at 0, 4 and 9; a one-frame range deforms that same frame three
  // times.
  int middle = range.first + (range.last - range.first) / 2;
  std::uintmax_t largest = 0;
  std::vector<Point> points;
  for (int frame : {range.first, middle, range.last}) {
    deform(frame, points);
    largest = std::max<std::uintmax_t>(largest, objText(mesh, points).size());
  }
  return largest;
}

// Runs in the child; never returns.
[[noreturn]] void sampleInChild(const Mesh &mesh, const FrameRange &range,
                                const FrameDeformer &deform, int answer) {
  int status = 1;
  try {
    std::uintmax_t size = largestSampleText(mesh, range, deform);
    // Status turns 0 only once the whole size is in the pipe; an exception or a short write leaves
    // it at 1.
    if (::write(answer, &size, sizeof size) == ssize_t(sizeof size))
      status = 0;
  } catch (...) {
  }
  // The parent's objects are the parent's to clean up: no destructor runs.
  ::_exit(status);
}

bool sampledFrameSize(const Mesh &mesh, const FrameRange &range, const FrameDeformer &deform,
                      std::uintmax_t &size) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return false;
  // A failed fork gives -1: both pipe ends are still closed, the read and the wait are skipped,
  // and the result is false.
  pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    sampleInChild(mesh, range, deform, ends[1]);
  }
  ::close(ends[1]);
  // The parent's write end is closed by now, so a child that dies without answering makes read
  // return 0 instead of blocking forever.
  ssize_t got = 0;
  if (child > 0)
    while ((got = ::read(ends[0], &size, sizeof size)) < 0 && errno == EINTR) {
    }
  ::close(ends[0]);
  // The child is reaped even when the read failed, so no zombie is left behind.
  int status = 0;
  if (child > 0)
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  return child > 0 && got == ssize_t(sizeof size) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::uintmax_t estimateObjFrames(const Mesh &mesh, const FrameRange &range,
                                 const FrameDeformer &deform) {
  std::uintmax_t frameSize = 0;
  if (!sampledFrameSize(mesh, range, deform, frameSize))
    frameSize = objText(mesh, mesh.points).size();
  std::uintmax_t frames = std::uintmax_t(range.count());
  // Dividing first detects an overflow without causing one, and such a product is capped at
  // UINTMAX_MAX. The range must hold at least one frame, as its count is the divisor.
  return frameSize > UINTMAX_MAX / frames ? UINTMAX_MAX : frameSize * frames;
}

} // namespace simhost
