// Reads MDD point caches (the layout MddWriter writes) without holding their
// frames: the header and times are read and checked against the file's size,
// frames are read or copied on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io/atomic_file.h"
#include "scene/mesh.h"

namespace simhost {

class MddReader {
public:
  // Throws std::runtime_error naming the file and the place when it cannot be
  // read, is not a regular file (a pipe would block), is truncated or longer
  // than its counts say, or holds negative counts.
  explicit MddReader(const std::string &path);
  MddReader(const MddReader &) = delete;
  MddReader &operator=(const MddReader &) = delete;

  const std::string &path() const { return path_; }
  std::size_t frameCount() const { return times_.size(); }
  std::size_t pointCount() const { return pointCount_; }
  // The times as stored (float32 seconds).
  const std::vector<float> &times() const { return times_; }

  // The frame's points (0-based); throws std::out_of_range past the last.
  std::vector<Point> frame(std::size_t index);
  // Appends every frame's bytes, unchanged, to the file.
  void copyFramesTo(AtomicFile &out);

private:
  std::uint64_t frameOffset(std::size_t index) const;
  void readAt(std::uint64_t offset, char *to, std::size_t size);

  std::string path_;
  // Closed however the constructor ends.
  struct Descriptor {
    int fd = -1;
    ~Descriptor();
  } file_;
  std::size_t pointCount_ = 0;
  std::vector<float> times_;
};

} // namespace simhost
