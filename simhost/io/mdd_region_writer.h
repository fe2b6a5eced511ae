// Frames written into an MDD point cache that another process has laid out
// (its header and time table in place): the workers of a parallel run fill
// their frames of one cache in place, so that no pieces are joined after.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scene/mesh.h"

namespace simhost {

class MddRegionWriter {
public:
  // Frames go in from the cache's frame firstFrame on. Throws
  // std::runtime_error naming the file when it cannot be opened, its header
  // cannot be read, or its point count or frame count does not fit.
  MddRegionWriter(const std::string &path, std::size_t firstFrame, std::size_t frameCount,
                  std::size_t pointCount);
  ~MddRegionWriter();
  MddRegionWriter(const MddRegionWriter &) = delete;
  MddRegionWriter &operator=(const MddRegionWriter &) = delete;

  // The next frame's points; throws std::runtime_error past the region or on
  // a failed write.
  void addFrame(const std::vector<Point> &points);

private:
  [[noreturn]] void fail(const std::string &what) const;

  std::string path_;
  int fd_ = -1;
  std::size_t pointCount_;
  std::size_t framesLeft_;
  unsigned long long offset_ = 0;
  std::vector<unsigned char> buffer_;
};

} // namespace simhost
