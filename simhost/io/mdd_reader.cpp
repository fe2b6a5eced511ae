#include "io/mdd_reader.h"

#include <bit>
#include <filesystem>
#include <stdexcept>

namespace simhost {
namespace {

constexpr std::uint64_t headerBytes = 8;
constexpr std::size_t copyChunk = std::size_t(1) << 20;

std::uint32_t bigEndian(const unsigned char *bytes) {
  return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
         (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

std::int32_t signedCount(const unsigned char *bytes) {
  return std::bit_cast<std::int32_t>(bigEndian(bytes));
}

} // namespace

MddReader::MddReader(const std::string &path) : path_(path), in_(path, std::ios::binary) {
  std::error_code error;
  std::uint64_t size = std::filesystem::file_size(path, error);
  if (!in_ || error)
    throw std::runtime_error(path + ": cannot read the file");
  if (size < headerBytes)
    throw std::runtime_error(path + ": not an MDD file: " + std::to_string(size) +
                             " bytes, shorter than its header");
  unsigned char header[headerBytes];
  readAt(0, reinterpret_cast<char *>(header), headerBytes);
  std::int32_t frames = signedCount(header), points = signedCount(header + 4);
  if (frames < 0 || points < 0)
    throw std::runtime_error(path + ": byte 0: negative frame or point count (" +
                             std::to_string(frames) + ", " + std::to_string(points) + ")");
  // 64-bit arithmetic: 2^31 frames × 2^31 points × 12 bytes still fits.
  std::uint64_t expected =
      headerBytes + 4 * std::uint64_t(frames) + 12 * std::uint64_t(frames) * std::uint64_t(points);
  if (size != expected)
    throw std::runtime_error(path + ": " + std::to_string(frames) + " frames of " +
                             std::to_string(points) + " points need " + std::to_string(expected) +
                             " bytes, the file has " + std::to_string(size) +
                             (size < expected ? " (truncated)" : ""));
  pointCount_ = std::size_t(points);
  std::vector<unsigned char> table(4 * std::size_t(frames));
  readAt(headerBytes, reinterpret_cast<char *>(table.data()), table.size());
  times_.resize(std::size_t(frames));
  for (std::size_t i = 0; i < times_.size(); ++i)
    times_[i] = std::bit_cast<float>(bigEndian(table.data() + 4 * i));
}

std::uint64_t MddReader::frameOffset(std::size_t index) const {
  return headerBytes + 4 * std::uint64_t(times_.size()) +
         12 * std::uint64_t(pointCount_) * std::uint64_t(index);
}

void MddReader::readAt(std::uint64_t offset, char *to, std::size_t size) {
  in_.clear();
  in_.seekg(std::streamoff(offset));
  in_.read(to, std::streamsize(size));
  if (!in_ || std::size_t(in_.gcount()) != size)
    throw std::runtime_error(path_ + ": byte " + std::to_string(offset) + ": cannot read " +
                             std::to_string(size) + " bytes");
}

std::vector<Point> MddReader::frame(std::size_t index) {
  if (index >= times_.size())
    throw std::out_of_range(path_ + ": no frame " + std::to_string(index));
  std::vector<unsigned char> bytes(12 * pointCount_);
  readAt(frameOffset(index), reinterpret_cast<char *>(bytes.data()), bytes.size());
  std::vector<Point> points(pointCount_);
  for (std::size_t i = 0; i < pointCount_; ++i)
    for (std::size_t axis = 0; axis < 3; ++axis)
      points[i][axis] = std::bit_cast<float>(bigEndian(bytes.data() + 12 * i + 4 * axis));
  return points;
}

void MddReader::copyFramesTo(AtomicFile &out) {
  std::uint64_t offset = frameOffset(0);
  std::uint64_t end = frameOffset(times_.size());
  std::vector<char> buffer(copyChunk);
  while (offset < end) {
    std::size_t size = std::size_t(std::min<std::uint64_t>(copyChunk, end - offset));
    readAt(offset, buffer.data(), size);
    out.write(buffer.data(), size);
    offset += size;
  }
}

} // namespace simhost
