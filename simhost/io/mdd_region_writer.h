// Frames written into an MDD point cache that another process has laid out
// (its header and time table in place): the workers of a parallel run fill
// the frames they take of one cache in place, so that no pieces are joined
// after. Each frame goes in with one positioned write through the worker's
// own descriptor, and its writeback is started at once, so that the disk
// writes it while the next frames are worked out rather than all of them at
// the sync after the run. (Filling a shared mapping of the file instead took
// the kernel far longer, its system time growing with the workers.)
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scene/mesh.h"

namespace simhost {

class MddRegionWriter {
public:
  // Throws std::runtime_error naming the file when it cannot be opened, its
  // header cannot be read, or its point count is not pointCount.
  MddRegionWriter(const std::string &path, std::size_t pointCount);
  ~MddRegionWriter();
  MddRegionWriter(const MddRegionWriter &) = delete;
  MddRegionWriter &operator=(const MddRegionWriter &) = delete;

  // The points of the cache's frame of that index (0: its first); throws
  // std::runtime_error past the cache's frames or on a failed write.
  void writeFrame(std::size_t index, const std::vector<Point> &points);

private:
  [[noreturn]] void fail(const std::string &what) const;
  void writeThrough(const std::vector<Point> &points, unsigned long long offset);

  std::string path_;
  int fd_ = -1;
  std::size_t pointCount_;
  std::size_t frameCount_ = 0;
  std::vector<unsigned char> buffer_;
};

} // namespace simhost
