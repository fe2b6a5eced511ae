// Writes MDD point caches: the deformed points of every frame.
//
// Layout, all big-endian: int32 frame count, int32 point count, one float32
// time in seconds per frame, then per frame every point's x, y, z as float32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "io/atomic_file.h"
#include "scene/mesh.h"

namespace simhost {

// Streams a cache frame by frame, so that a long run never holds all frames.
// The frame times are given up front (the frame range is known before the
// first frame is deformed), so the header and time table are written first
// and each frame goes straight to the file. Nothing appears under the name
// until commit(); an abandoned writer leaves no file.
class MddWriter {
public:
  // Throws std::invalid_argument when the counts do not fit the format,
  // std::runtime_error naming the file when it cannot be created.
  MddWriter(const std::string &path, const std::vector<double> &times, std::size_t pointCount);
  // The same with each frame's time asked for in turn (frame 0 first), so
  // that a long range needs no table of times in memory.
  using FrameTime = std::function<double(std::size_t frame)>;
  MddWriter(const std::string &path, std::size_t frameCount, const FrameTime &timeOf,
            std::size_t pointCount);

  // The size of a cache of that many frames and points, in bytes.
  static std::uintmax_t fileSize(std::size_t frameCount, std::size_t pointCount);

  // The next frame's points, in the mesh's point order. Throws
  // std::invalid_argument for a wrong point count or a frame too many.
  void addFrame(const std::vector<Point> &points);
  // Throws std::logic_error when frames are missing.
  void commit();

  // For frames that other processes write into the unfinished file (through
  // MddRegionWriter on temporaryPath()): counts them as added here.
  const std::string &temporaryPath() const { return file_.temporaryPath(); }
  // Before other processes write into it: the file at its full size with its
  // blocks reserved (AtomicFile::reserve), so that they can fill it through
  // a mapping and none makes it grow. False where the file system cannot.
  bool layOut() { return file_.reserve(fileSize(frameCount_, pointCount_)); }
  void countFramesWrittenElsewhere(std::size_t frames) { framesWritten_ += frames; }

  // A frame's points as the file holds them, into bytes.
  static void encodeFrame(const std::vector<Point> &points, std::vector<unsigned char> &bytes);
  // The same into 12 bytes per point at out.
  static void encodeFrameInto(const std::vector<Point> &points, unsigned char *out);

  std::size_t framesWritten() const { return framesWritten_; }

private:
  AtomicFile file_;
  std::size_t frameCount_;
  std::size_t pointCount_;
  std::size_t framesWritten_ = 0;
  std::vector<unsigned char> buffer_;
};

// The whole cache at once: frames[i] holds the points at times[i].
void writeMdd(const std::string &path, const std::vector<double> &times,
              const std::vector<std::vector<Point>> &frames);

} // namespace simhost
