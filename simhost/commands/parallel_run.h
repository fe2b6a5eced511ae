// kova-host run --jobs N: the frame range rendered by N worker processes
// forked once the scene is loaded, each with its own copy of the host and
// instance, into the outputs a single process would write, byte for byte.
// The workers claim the frames one at a time from a shared counter, so that
// a worker on a slower or busier core renders fewer of them; they fill their
// frames of one MDD laid out beforehand, and their OBJ files are moved into
// place.
#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "commands/run_command.h"
#include "scene/mesh.h"

namespace simhost {

// Renders the frames piece.claims hands out with the host loaded before the
// workers were forked, as a single run with those options does.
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
