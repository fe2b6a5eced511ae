// One frame of the host's deformation: newTime for the instance, then
// evaluate for every point of its object.
#pragma once

#include <vector>

#include "host.h"

namespace simhost {

// The object's points after the displacement at the frame, in object
// coordinates and mesh order. Time is frame / frames per second.
std::vector<Point> deformFrame(Host &host, const AppliedDisplacement &applied, int frame);
// The same into points (resized to the object's point count), so that a run
// over many frames reuses one buffer instead of allocating and clearing one
// per frame.
void deformFrameInto(Host &host, const AppliedDisplacement &applied, int frame,
                     std::vector<Point> &points);

} // namespace simhost
