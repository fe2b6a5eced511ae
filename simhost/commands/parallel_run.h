// kova-host run --jobs N: the frame range split into N consecutive pieces,
// each rendered by a kova-host worker process with its own host and instance
// loaded from the scene, into the outputs a single process would write, byte
// for byte: the workers fill their frames of one MDD laid out beforehand, and
// their OBJ files are moved into place.
#pragma once

#include <ostream>
#include <vector>

#include "commands/run_command.h"
#include "scene/mesh.h"

namespace simhost {

// At most jobs consecutive ranges covering range, as equal as can be.
std::vector<FrameRange> splitFrames(const FrameRange &range, int jobs);

// Runs the range in options.jobs workers of options.program; mesh is the
// chosen object's, for the preview, and framesPerSecond the scene's, for the
// MDD's times. Throws std::runtime_error with a failing
// worker's message, or Interrupted; nothing is written then.
void runInWorkers(const RunOptions &options, const FrameRange &range, const Mesh &mesh,
                  double framesPerSecond, std::ostream &out, std::ostream &err);

} // namespace simhost
