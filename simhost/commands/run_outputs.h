// The outputs a run will write, checked before any frame is deformed.
#pragma once

#include "commands/frame_range.h"
#include "commands/obj_size_estimate.h"
#include "commands/run_command.h"
#include "io/scene_file.h"
#include "scene/mesh.h"

namespace simhost {

// Refuses (std::runtime_error) outputs that name an input of the scene or
// each other, and outputs the disk has no room for; deform gives the frames
// the size of OBJ frames is estimated from.
void checkRunOutputs(const RunOptions &options, const SceneFile &scene, const Mesh &mesh,
                     const FrameRange &range, const FrameDeformer &deform);

} // namespace simhost
