// Chunks of a farm bake and the check of the pieces they leave.
#include "commands/farm_plan.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "io/mdd_reader.h"

namespace simhost {

long long chunkCount(const FrameRange &range, int chunkFrames) {
  return (static_cast<long long>(range.last) - range.first) / chunkFrames + 1;
}

std::vector<FarmChunk> cutIntoChunks(const FrameRange &range, int chunkFrames) {
  std::vector<FarmChunk> chunks;
  // In 64 bits: a range may end at the largest frame an int holds.
  for (long long first = range.first; first <= range.last; first += chunkFrames) {
    long long last = std::min<long long>(first + chunkFrames - 1, range.last);
    chunks.push_back({int(chunks.size()), {int(first), int(last)}});
  }
  return chunks;
}

namespace {

std::string chunkFile(int index, const char *extension) {
  char name[32];
  std::snprintf(name, sizeof name, "chunk-%04d.%s", index, extension);
  return name;
}

} // namespace

std::string pieceName(int index) {
  return chunkFile(index, "mdd");
}
std::string logName(int index) {
  return chunkFile(index, "log");
}

std::string farmFolderFor(const std::string &output) {
  return output + ".farm";
}

bool pieceIsWhole(const std::string &path, const FarmChunk &chunk, const PieceCheck &check) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    return false;
  auto written = std::filesystem::last_write_time(path, error);
  if (error || written < check.inputsWritten)
    return false;
  double fps = check.fps;
  try {
    MddReader piece(path);
    const std::vector<float> &times = piece.times();
    return piece.pointCount() == check.points &&
           piece.frameCount() == std::size_t(chunk.frames.count()) &&
           times.front() == float(double(chunk.frames.first) / fps) &&
           times.back() == float(double(chunk.frames.last) / fps);
  } catch (const std::exception &) {
    return false; // cut short, or not an MDD at all: rendered again
  }
}

} // namespace simhost
