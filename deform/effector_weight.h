// How strongly the effectors let the displacement act at a point.
#pragma once

#include "model/effector.h"
#include "model/vec3.h"

class MixerInstance;

// Full intensity inside falloff × size, nothing beyond size, and between the
// two one minus the ease shape of the distance.
double weightAt(const Effector *effector, const Vec3 &p);

// The sum over the effectors after head, uncapped; 1 without effectors.
double totalEffectorWeight(const Effector *head, const Vec3 &p);

// The instance's effectors' summed weight at p, at most its clipping; 1
// clipped without effectors.
double clippedEffectorWeight(const MixerInstance *instance, const Vec3 &p);
