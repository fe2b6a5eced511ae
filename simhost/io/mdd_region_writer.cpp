// Frames written into an MDD point cache that another process has laid out (its header and time
// table in place).
#include "io/mdd_region_writer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include "io/mdd_writer.h"

namespace simhost {
namespace {

std::uint32_t bigEndianAt(const unsigned char *bytes) {
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
         std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
}

} // namespace

MddRegionWriter::MddRegionWriter(const std::string &path, std::size_t pointCount)
    : path_(path), pointCount_(pointCount) {
  // Opened without creating or truncating, so a missing cache is an error and an existing layout
  // survives.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  // The header needs a second descriptor, since the first is open for writing only.
  int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  unsigned char header[8];
  bool readHeader = reader >= 0 && ::pread(reader, header, sizeof header, 0) == sizeof header;
  if (reader >= 0)
    ::close(reader);
  if (fd_ < 0 || !readHeader)
    fail(std::string("cannot open the cache to fill: ") + std::strerror(errno));
  frameCount_ = bigEndianAt(header);
  std::size_t points = bigEndianAt(header + 4);
  if (points != pointCount)
    fail("the cache holds " + std::to_string(points) + " points, the mesh " +
         std::to_string(pointCount));
}

MddRegionWriter::~MddRegionWriter() {
  if (fd_ >= 0)
    ::close(fd_);
}

void MddRegionWriter::fail(const std::string &what) const {
  throw std::runtime_error(path_ + ": " + what);
}

void MddRegionWriter::writeFrame(std::size_t index, const std::vector<Point> &points) {
  if (index >= frameCount_)
    fail("frame " + std::to_string(index) + " lies beyond the cache's " +
         std::to_string(frameCount_) + " frames");
  if (points.size() != pointCount_)
    fail("a frame of " + std::to_string(points.size()) + " points, the cache holds " +
         std::to_string(pointCount_));
  // Past the two counts and the time table, the frames before this one.
  unsigned long long offset = 8 + 4ull * frameCount_ + 12ull * index * pointCount_;
  writeThrough(points, offset);
  // A failure to write it out shows at the sync after the run.
  ::sync_file_range(fd_, off_t(offset), off_t(buffer_.size()), SYNC_FILE_RANGE_WRITE);
}

void MddRegionWriter::writeThrough(const std::vector<Point> &points, unsigned long long offset) {
  MddWriter::encodeFrame(points, buffer_);
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t written =
        ::pwrite(fd_, buffer_.data() + done, buffer_.size() - done, off_t(offset + done));
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      fail(std::string("cannot write a frame: ") + std::strerror(errno));
    done += std::size_t(written);
  }
}

} // namespace simhost
