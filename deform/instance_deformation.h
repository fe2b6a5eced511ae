// What the deformation keeps of one instance between points and frames: the
// object's map values as read (the cache), the frame's evaluation plan and
// the scratch a point's offsets are read into when the lists are walked.
// Held by the instance as its DeformationState, which only this file makes.
#pragma once

#include "deform/evaluation_plan.h"
#include "deform/map_cache.h"
#include "deform/point_offsets.h"
#include "model/deformation_state.h"
#include "model/mixer_instance.h"

class InstanceDeformation : public DeformationState {
public:
  MapCache cache;
  EvaluationPlan plan;
  PointOffsets offsets;
};

// The instance's, made at its first use.
InstanceDeformation *deformationOf(MixerInstance *instance);

// The instance's, or null before its first point. Every DeformationState
// is an InstanceDeformation: no other kind is made.
inline InstanceDeformation *existingDeformation(const MixerInstance *instance) {
  return static_cast<InstanceDeformation *>(instance->deformation);
}
