// A farm bake cut into chunks: the frames of each chunk, the names of its
// piece and log in the bake's folder, and which pieces are already whole.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/frame_range.h"

namespace simhost {

struct FarmChunk {
  int index = 0; // the chunk's Slurm array task, counted from 0
  FrameRange frames;
};

// How many chunks of chunkFrames frames the range is cut into.
long long chunkCount(const FrameRange &range, int chunkFrames);

// The range cut into chunks of chunkFrames frames, the last one shorter when
// the range asks. chunkFrames must be at least 1.
std::vector<FarmChunk> cutIntoChunks(const FrameRange &range, int chunkFrames);

// "chunk-0003.mdd" and "chunk-0003.log": the index given at least four
// digits, as the task script names them.
std::string pieceName(int index);
std::string logName(int index);

// The folder beside the output that holds a bake's scripts, pieces and
// logs: "face.mdd.farm" for "face.mdd".
std::string farmFolderFor(const std::string &output);

// What a piece must agree with to be taken as rendered.
struct PieceCheck {
  double fps = 0;
  std::size_t points = 0;
  // The time the newest input of the bake (the scene, its objects, the
  // plug-in) was written: a piece written before it is out of date.
  std::filesystem::file_time_type inputsWritten;
};

// Whether the piece at path is a whole MDD of the chunk's frames, as its
// run writes it: its header and size agree (as mdd-join checks them), it
// holds the chunk's frame count and the object's points, its first and last
// times are those of the chunk's ends, and it is not older than the inputs.
bool pieceIsWhole(const std::string &path, const FarmChunk &chunk, const PieceCheck &check);

} // namespace simhost
