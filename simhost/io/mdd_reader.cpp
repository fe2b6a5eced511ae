// Reads MDD point caches (the layout MddWriter writes) without holding their frames.
#include "io/mdd_reader.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace simhost {
namespace {

constexpr std::uint64_t headerBytes = 8;
// Bounds the memory copyFramesTo needs, however large the cache is.
constexpr std::size_t copyChunk = std::size_t(1) << 20;

std::uint32_t bigEndian(const unsigned char *bytes) {
  return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
         (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

// The counts are signed: ff ff ff ff reads as -1, which the constructor refuses, and not as
// 4294967295.
std::int32_t signedCount(const unsigned char *bytes) {
  return std::bit_cast<std::int32_t>(bigEndian(bytes));
}

// The length the counts call for; none past 2^64 bytes (2^31 frames of 2^31
// points take 2^66), which a header could otherwise wrap round to the
// file's own size.
std::optional<std::uint64_t> expectedSize(std::uint64_t frames, std::uint64_t points) {
  // A point takes 12 bytes (three floats) and a frame 4 more for its time: 2 frames of 3 points
  // need 8 + 8 + 72 = 88 bytes. The product 4 * frames goes unchecked because the caller's counts
  // lie below 2^31.
  std::uint64_t frameBytes = 0, allFrames = 0, size = 0;
  if (__builtin_mul_overflow(points, std::uint64_t(12), &frameBytes) ||
      __builtin_mul_overflow(frameBytes, frames, &allFrames) ||
      __builtin_add_overflow(allFrames, headerBytes + 4 * frames, &size))
    return std::nullopt;
  return size;
}

} // namespace

// Each check clears the way for the next: file type, room for a header, signs of the counts, then
// the exact length. file_ is complete before the body runs, so a throw from any of them still
// closes the descriptor.
MddReader::MddReader(const std::string &path) : path_(path) {
  // Opened without blocking, so that a pipe is refused instead of waited on.
  file_.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat status {};
  if (file_.fd < 0 || ::fstat(file_.fd, &status) != 0)
    throw std::runtime_error(path + ": cannot read the file: " + std::strerror(errno));
  if (!S_ISREG(status.st_mode))
    throw std::runtime_error(path + ": cannot read the file: it is not a regular file");
  std::uint64_t size = std::uint64_t(status.st_size);
  if (size < headerBytes)
    throw std::runtime_error(path + ": not an MDD file: " + std::to_string(size) +
                             " bytes, shorter than its header");
  unsigned char header[headerBytes];
  readAt(0, reinterpret_cast<char *>(header), headerBytes);
  std::int32_t frames = signedCount(header), points = signedCount(header + 4);
  if (frames < 0 || points < 0)
    throw std::runtime_error(path + ": byte 0: negative frame or point count (" +
                             std::to_string(frames) + ", " + std::to_string(points) + ")");
  std::optional<std::uint64_t> expected =
      expectedSize(std::uint64_t(frames), std::uint64_t(points));
  // A file too long is refused as well as one too short, but only the short one is called
  // truncated.
  if (!expected || size != *expected)
    throw std::runtime_error(path + ": " + std::to_string(frames) + " frames of " +
                             std::to_string(points) + " points need " +
                             (expected ? std::to_string(*expected) : "more than 2^64") +
                             " bytes, the file has " + std::to_string(size) +
                             (!expected || size < *expected ? " (truncated)" : ""));
  pointCount_ = std::size_t(points);
  // Allocated only after the counts have matched the file's length, so a false frame count cannot
  // ask for a table larger than the file.
  std::vector<unsigned char> table(4 * std::size_t(frames));
  readAt(headerBytes, reinterpret_cast<char *>(table.data()), table.size());
  times_.resize(std::size_t(frames));
  for (std::size_t i = 0; i < times_.size(); ++i)
    times_[i] = std::bit_cast<float>(bigEndian(table.data() + 4 * i));
}

MddReader::Descriptor::~Descriptor() {
  if (fd >= 0)
    ::close(fd);
}

// An index equal to the frame count is allowed and gives the end of the last frame, which
// copyFramesTo uses as its limit. With 2 frames of 3 points, frame 1 starts at 8 + 8 + 36 = 52.
std::uint64_t MddReader::frameOffset(std::size_t index) const {
  return headerBytes + 4 * std::uint64_t(times_.size()) +
         12 * std::uint64_t(pointCount_) * std::uint64_t(index);
}

void MddReader::readAt(std::uint64_t offset, char *to, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // pread may deliver less than asked, so each round goes on from done. It takes its position as
    // an argument and leaves the descriptor's own offset alone, so reads can come in any order.
    ssize_t got = ::pread(file_.fd, to + done, size - done, off_t(offset + done));
    if (got < 0 && errno == EINTR)
      continue;
    // Zero means the file ends here, as when it has shrunk since the constructor measured it.
    // Taking that as progress would loop forever.
    if (got <= 0)
      throw std::runtime_error(path_ + ": byte " + std::to_string(offset) + ": cannot read " +
                               std::to_string(size) + " bytes");
    done += std::size_t(got);
  }
}

std::vector<Point> MddReader::frame(std::size_t index) {
  if (index >= times_.size())
    throw std::out_of_range(path_ + ": no frame " + std::to_string(index));
  // The whole frame is read in one go and then decoded, so its raw bytes and its points are in
  // memory together for a while.
  std::vector<unsigned char> bytes(12 * pointCount_);
  readAt(frameOffset(index), reinterpret_cast<char *>(bytes.data()), bytes.size());
  std::vector<Point> points(pointCount_);
  for (std::size_t i = 0; i < pointCount_; ++i)
    for (std::size_t axis = 0; axis < 3; ++axis)
      points[i][axis] = std::bit_cast<float>(bigEndian(bytes.data() + 12 * i + 4 * axis));
  return points;
}

// Neither the header nor the time table is copied. Without frames or points the two offsets are
// equal and nothing is written.
void MddReader::copyFramesTo(AtomicFile &out) {
  std::uint64_t offset = frameOffset(0);
  std::uint64_t end = frameOffset(times_.size());
  std::vector<char> buffer(copyChunk);
  while (offset < end) {
    // A chunk may end in the middle of a frame or a float, which does no harm because the bytes
    // are passed on undecoded.
    std::size_t size = std::size_t(std::min<std::uint64_t>(copyChunk, end - offset));
    readAt(offset, buffer.data(), size);
    out.write(buffer.data(), size);
    offset += size;
  }
}

} // namespace simhost
