// The frame at which the sequence is read for a point: looped, and delayed
// by the point's time weight.
#pragma once

#include "host/host_services.h"

class MixerInstance;

// The frame at a time in seconds: fps × time, except that a time within a
// millionth of a frame of a whole frame is that whole frame. The host passes
// frame / fps, and multiplying back can miss the frame by a rounding step
// (30 × (31 / 30) is above 31), which would put a key or the loop's end on the
// wrong side of its own frame. Sub-frame times keep their fraction.
double frameAtTime(double fps, double time);

// t brought back to at most loopEnd as if loopEnd were subtracted while t is
// above it; no wrap at exactly loopEnd. A loopEnd of zero or below (which
// would never bring t down) and a t that is not finite leave t unwrapped.
double loopedFrame(double t, double loopEnd);

// The point's sequence delay in frames: timeOffset times its value in the
// time-weight map (negative counts as 0; one minus it with inverseMap). 0 for
// a point without a value there, and without a (valid) map.
double sequenceDelay(const MixerInstance *instance, const LWDisplacementAccess *access);

// The entry of weightMapNames that timeWeightMap names, or null when it lies
// beyond the list or names "<none>".
const char *timeWeightMapName(const MixerInstance *instance);

// sequenceDelay for a point whose value in the time-weight map is value.
double delayOfWeight(const MixerInstance *instance, float value);
