// The walk over the instance's lists for one point: every key's and slot's
// offset read into the point's offsets, the groups summed into their references,
// then the sequence and the mixer. What every point gets when the frame's
// plan does not answer for it, and the reference the plan keeps to the bit.
#pragma once

#include "deform/point_displacement.h"

class PointOffsets;

// The point's parts; index is its place in the cache (-1: ask the host).
// offsets is the scratch the point's offsets are read into.
PointParts walkedParts(MixerInstance *instance, MapCache *cache, const LWDisplacementAccess *access,
                       int index, PointOffsets *offsets);
