// The walk over the lists for one point, in the order the records say.
#include "deform/list_walk.h"
#include "deform/incoming_position.h"

#include "deform/effector_weight.h"
#include "deform/map_cache.h"
#include "deform/morph_order.h"
#include "model/mixer_instance.h"

namespace {

MixerSlot *firstSlot(const MixerSlot *head) {
  return head ? head->nextSlot() : nullptr;
}

MorphGroup *firstGroup(const MixerInstance *instance) {
  return instance->groups ? instance->groups->nextGroup() : nullptr;
}

void fetchAllOffsets(const MixerInstance *instance, MapCache *cache,
                     const LWDisplacementAccess *access, int index) {
  int binding = 0;
  forEveryMorph(instance, [&](MorphKey *key) {
    Vec3 offset;
    if (index >= 0 && cache->morphOffset(binding, key, index, access, &offset))
      key->setOffset(0, offset);
    else
      fetchPointOffset(key, access);
    ++binding;
  });
}

// A key or slot standing for a group takes the group's summed displacement.
void takeGroupDisplacement(const MixerInstance *instance, MorphKey *key) {
  if (!key->isGroupRef())
    return;
  MorphGroup *group =
      firstGroup(instance) ? firstGroup(instance)->findGroup(key->morphName()) : nullptr;
  if (group)
    key->setOffset(0, group->displacement());
}

// Without groups there is nothing to sum and no key or slot can find the
// group it names, so the walk over every key and slot is skipped.
void sumGroups(const MixerInstance *instance, const Vec3 &p) {
  if (!firstGroup(instance))
    return;
  for (MorphGroup *group = firstGroup(instance); group; group = group->nextGroup())
    computeDisplacement(group, 0, p);
  for (MixerSlot *slot = firstSlot(instance->slots); slot; slot = slot->nextSlot())
    takeGroupDisplacement(instance, slot);
  for (MorphKey *key = instance->keys->nextKey(); key; key = key->nextKey())
    takeGroupDisplacement(instance, key);
}

Vec3 mixerPart(const MixerInstance *instance, const Vec3 &p) {
  if (instance->slotCount <= 0)
    return Vec3();
  return mixerDisplacement(firstSlot(instance->slots), 0, p);
}

} // namespace

PointParts walkedParts(MixerInstance *instance, MapCache *cache, const LWDisplacementAccess *access,
                       int index) {
  Vec3 p = incomingPosition(access);
  PointParts parts;
  parts.weight = clippedEffectorWeight(instance, p);
  double delay = pointDelay(instance, cache, access, index);
  fetchAllOffsets(instance, cache, access, index);
  sumGroups(instance, p);
  parts.sequence = sequencePart(instance, delay);
  parts.mix = mixerPart(instance, p);
  return parts;
}
