/*
 * Builds the mixer's plan from fixed formulas, so that every call with the same two items gives
 * the same load.
 */
#include "mixer_plan.h"

#include "morph_mesh.h"

namespace bench {

InstancePlan mixerPlan(std::uint32_t left, std::uint32_t right) {
  InstancePlan plan;
  // Whole-number division spaces the four keys at frames 0, 20, 40 and 60.
  for (int k = 0; k < keyCount; ++k)
    plan.keys.push_back({double(k * sequenceFrames / (keyCount - 1)), morphName(k), 5});
  plan.effectors.push_back({left, 0.0, 0.0, 0.4, 1.0});
  plan.effectors.push_back({right, 0.5, -0.5, 0.3, 0.8});
  for (int s = 0; s < slotCount; ++s) {
    SlotPlan slot;
    slot.morph = morphName(s);
    // Slot 0 peaks at 0.25 and ends at 0.75; slot 15 peaks at 1.0 and ends at 0.
    double peak = 0.25 + 0.05 * s;
    slot.keyEnvelope = envelopeThrough({{0.0, 0.0}, {1.0, peak}, {2.0, 1.0 - peak}});
    plan.slots.push_back(slot);
  }
  return plan;
}

} // namespace bench
