// The disk space a run's OBJ frames will take, for the check made before the
// run. Deformed coordinates print in more digits than the object's own (a
// moved 0.1 prints as 0.100000009), so the estimate comes from frames
// deformed as the run will deform them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "commands/frame_range.h"
#include "scene/mesh.h"

namespace simhost {

// The run's deformation of one frame into points.
using FrameDeformer = std::function<void(int frame, std::vector<Point> &points)>;

// The largest OBJ text of the range's first, middle and last frames, times
// its frame count. The frames are deformed in a child process, so that the
// run's own instance is left as it was; should that fail, the object at rest
// gives the estimate.
std::uintmax_t estimateObjFrames(const Mesh &mesh, const FrameRange &range,
                                 const FrameDeformer &deform);

} // namespace simhost
