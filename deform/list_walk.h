// The walk over the instance's lists for one point: every key's and slot's
// offset read into the records, the groups summed into their references,
// then the sequence and the mixer. What every point gets when the frame's
// plan does not answer for it, and the reference the plan keeps to the bit.
#pragma once

#include "deform/point_displacement.h"

// The point's parts; index is its place in the cache (-1: ask the host).
PointParts walkedParts(MixerInstance *instance, MapCache *cache, const LWDisplacementAccess *access,
                       int index);
