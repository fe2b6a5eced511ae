/*
 * Writes an MDD cache from front to back: the constructor puts out the two counts and the time
 * table, each addFrame call one frame, and commit finishes the file once the announced number of
 * frames is there. The counts stand at the front, so they must be known at construction. Numbers
 * are stored big-endian, floats by their bit pattern. One buffer serves the table and then the
 * frames, while writeMdd runs the whole sequence for frames already in memory.
 */
#include "io/mdd_writer.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace simhost {
namespace {

// The highest byte goes first: 258 becomes 00 00 01 02.
void appendBigEndian(std::vector<unsigned char> &out, std::uint32_t value) {
  out.push_back(static_cast<unsigned char>(value >> 24));
  out.push_back(static_cast<unsigned char>(value >> 16));
  out.push_back(static_cast<unsigned char>(value >> 8));
  out.push_back(static_cast<unsigned char>(value));
}

void appendFloat(std::vector<unsigned char> &out, float value) {
  appendBigEndian(out, std::bit_cast<std::uint32_t>(value));
}

// The count fields are read back as signed 32-bit numbers, so 2147483647 is the largest that does
// not turn negative.
void checkFitsInt32(const std::string &path, const char *what, std::size_t count) {
  if (count > std::size_t(std::numeric_limits<std::int32_t>::max()))
    throw std::invalid_argument(path + ": too many " + what + " for an MDD file (" +
                                std::to_string(count) + ")");
}

// Checked before the file exists, so that a refused cache creates nothing.
const std::string &checkedPath(const std::string &path, std::size_t frames, std::size_t points) {
  checkFitsInt32(path, "frames", frames);
  checkFitsInt32(path, "points", points);
  return path;
}

} // namespace

// The lambda refers to the caller's vector, which is enough because the other constructor calls it
// only while it runs and does not keep it.
MddWriter::MddWriter(const std::string &path, const std::vector<double> &times,
                     std::size_t pointCount)
    : MddWriter(
          path, times.size(), [&times](std::size_t i) { return times[i]; }, pointCount) {}

// The time table goes out in slices, so that its memory does not grow with
// the number of frames.
MddWriter::MddWriter(const std::string &path, std::size_t frameCount, const FrameTime &timeOf,
                     std::size_t pointCount)
    : file_(checkedPath(path, frameCount, pointCount)), frameCount_(frameCount),
      pointCount_(pointCount) {
  constexpr std::size_t slice = 4096;
  appendBigEndian(buffer_, std::uint32_t(frameCount_));
  appendBigEndian(buffer_, std::uint32_t(pointCount_));
  for (std::size_t frame = 0; frame < frameCount_; ++frame) {
    appendFloat(buffer_, float(timeOf(frame)));
    // The limit is 16384 bytes. The first slice also carries the 8 bytes of counts, so it goes out
    // after 4094 times and later ones after 4096.
    if (buffer_.size() >= 4 * slice) {
      file_.write(buffer_.data(), buffer_.size());
      buffer_.clear();
    }
  }
  // Sends what the last full slice left over, or the counts alone when there are no frames. The
  // buffer need not be cleared, since encodeFrame resizes and overwrites it.
  file_.write(buffer_.data(), buffer_.size());
}

// 10 frames of 100 points take 8 + 40 + 12000 = 12048 bytes.
std::uintmax_t MddWriter::fileSize(std::size_t frameCount, std::size_t pointCount) {
  return 8 + 4 * std::uintmax_t(frameCount) +
         12 * std::uintmax_t(frameCount) * std::uintmax_t(pointCount);
}

// Both checks come before any output, so a refused frame leaves the file and the count as they
// were.
void MddWriter::addFrame(const std::vector<Point> &points) {
  if (points.size() != pointCount_)
    throw std::invalid_argument(file_.path() + ": frame with " + std::to_string(points.size()) +
                                " points, expected " + std::to_string(pointCount_));
  if (framesWritten_ == frameCount_)
    throw std::invalid_argument(file_.path() + ": more frames than the " +
                                std::to_string(frameCount_) + " announced");
  encodeFrame(points, buffer_);
  file_.write(buffer_.data(), buffer_.size());
  file_.startWriteOut();
  // Counted only after the write has returned, so a frame whose write threw is still missing when
  // commit compares.
  ++framesWritten_;
}

// Stored in place rather than appended byte by byte: this runs for every
// point of every frame.
void MddWriter::encodeFrame(const std::vector<Point> &points, std::vector<unsigned char> &bytes) {
  // A buffer passed in again keeps its capacity, so frames of equal size allocate only once.
  bytes.resize(12 * points.size());
  encodeFrameInto(points, bytes.data());
}

// The caller provides 12 bytes per point at out; nothing here checks the room.
void MddWriter::encodeFrameInto(const std::vector<Point> &points, unsigned char *out) {
  for (const Point &point : points)
    for (float coordinate : point) {
      std::uint32_t bits = std::bit_cast<std::uint32_t>(coordinate);
      out[0] = static_cast<unsigned char>(bits >> 24);
      out[1] = static_cast<unsigned char>(bits >> 16);
      out[2] = static_cast<unsigned char>(bits >> 8);
      out[3] = static_cast<unsigned char>(bits);
      out += 4;
    }
}

void MddWriter::commit() {
  // addFrame refuses surplus frames, so a difference here means that some are missing.
  if (framesWritten_ != frameCount_)
    throw std::logic_error(file_.path() + ": " + std::to_string(framesWritten_) + " of " +
                           std::to_string(frameCount_) + " frames written");
  file_.commit();
}

void writeMdd(const std::string &path, const std::vector<double> &times,
              const std::vector<std::vector<Point>> &frames) {
  if (frames.size() != times.size())
    throw std::invalid_argument(path + ": " + std::to_string(frames.size()) + " frames but " +
                                std::to_string(times.size()) + " times");
  // The first frame sets the point count for all. A later frame of another size makes addFrame
  // throw before commit is reached.
  MddWriter writer(path, times, frames.empty() ? 0 : frames.front().size());
  for (const auto &points : frames)
    writer.addFrame(points);
  writer.commit();
}

} // namespace simhost
