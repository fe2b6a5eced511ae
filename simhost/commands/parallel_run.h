// kova-host run --jobs N: the frame range split into N consecutive pieces,
// each rendered by a worker process forked once the scene is loaded, with its
// own copy of the host and instance, into the outputs a single process would
// write, byte for byte: the workers fill their frames of one MDD laid out
// beforehand, and their OBJ files are moved into place.
#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "commands/run_command.h"
#include "scene/mesh.h"

namespace simhost {

// At most jobs consecutive ranges covering range, as equal as can be.
std::vector<FrameRange> splitFrames(const FrameRange &range, int jobs);

// Renders piece.frames with the host loaded before the workers were forked,
// as a single run with those options does.
using PieceRenderer =
    std::function<void(const RunOptions &piece, std::ostream &out, std::ostream &err)>;

// Runs the range in options.jobs workers, each calling render for its piece;
// mesh is the chosen object's, for the preview, and framesPerSecond the
// scene's, for the MDD's times. Throws std::runtime_error with a failing
// worker's message, or Interrupted; nothing is written then.
void runInWorkers(const RunOptions &options, const FrameRange &range, const Mesh &mesh,
                  double framesPerSecond, const PieceRenderer &render, std::ostream &out,
                  std::ostream &err);

} // namespace simhost
