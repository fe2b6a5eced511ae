// The walk over the lists for one point, in the order the records say.
#include "deform/list_walk.h"

#include "deform/effector_weight.h"
#include "deform/incoming_position.h"
#include "deform/map_cache.h"
#include "deform/morph_order.h"
#include "deform/point_offsets.h"
#include "model/mixer_instance.h"

namespace {

MixerSlot *firstSlot(const MixerSlot *head) {
  return head ? head->nextSlot() : nullptr;
}

MorphGroup *firstGroup(const MixerInstance *instance) {
  return instance->groups ? instance->groups->nextGroup() : nullptr;
}

// Where each list's offsets start among the bindings, and how many there are.
struct WalkLayout {
  int keys = 0;
  int slots = 0;
  int bindings = 0;
  int groups = 0;
};

WalkLayout walkLayout(const MixerInstance *instance) {
  WalkLayout layout;
  layout.keys = instance->keys->count();
  layout.slots = instance->slots->count();
  forEveryMorph(instance, [&layout](MorphKey *) { ++layout.bindings; });
  for (MorphGroup *group = firstGroup(instance); group; group = group->nextGroup())
    ++layout.groups;
  return layout;
}

void fetchAllOffsets(const MixerInstance *instance, MapCache *cache,
                     const LWDisplacementAccess *access, int index, PointOffsets *offsets) {
  int binding = 0;
  forEveryMorph(instance, [&](MorphKey *key) {
    Vec3 offset;
    if (index >= 0 && cache->morphOffset(binding, key, index, access, &offset))
      (*offsets)[binding] = offset;
    else
      (*offsets)[binding] = fetchPointOffset(key, access);
    ++binding;
  });
}

// A key or slot standing for a group takes the group's summed members.
void takeGroupDisplacement(const MixerInstance *instance, const MorphKey *key, Vec3 *offset,
                           PointOffsets *offsets) {
  if (!key->isGroupRef())
    return;
  MorphGroup *found = firstGroup(instance)->findGroup(key->morphName());
  int g = 0;
  for (MorphGroup *group = firstGroup(instance); group; group = group->nextGroup(), ++g)
    if (group == found) {
      *offset = offsets->groupSum(g);
      return;
    }
}

// Without groups there is nothing to sum and no key or slot can find the
// group it names, so the walk over every key and slot is skipped.
void sumGroups(const MixerInstance *instance, const WalkLayout &layout, const Vec3 &p,
               PointOffsets *offsets) {
  if (!firstGroup(instance))
    return;
  int member = layout.keys + layout.slots;
  int g = 0;
  for (MorphGroup *group = firstGroup(instance); group; group = group->nextGroup(), ++g) {
    offsets->groupSum(g) = groupDisplacement(group, offsets->from(member), p);
    member += group->memberCount();
  }
  int s = layout.keys;
  for (MixerSlot *slot = firstSlot(instance->slots); slot; slot = slot->nextSlot(), ++s)
    takeGroupDisplacement(instance, slot, &(*offsets)[s], offsets);
  int k = 0;
  for (MorphKey *key = instance->keys->nextKey(); key; key = key->nextKey(), ++k)
    takeGroupDisplacement(instance, key, &(*offsets)[k], offsets);
}

Vec3 mixerPart(const MixerInstance *instance, const WalkLayout &layout, const Vec3 &p,
               const PointOffsets &offsets) {
  if (instance->slotCount <= 0)
    return Vec3();
  return mixerDisplacement(firstSlot(instance->slots), offsets.from(layout.keys), p);
}

} // namespace

PointParts walkedParts(MixerInstance *instance, MapCache *cache, const LWDisplacementAccess *access,
                       int index, PointOffsets *offsets) {
  Vec3 p = incomingPosition(access);
  PointParts parts;
  parts.weight = clippedEffectorWeight(instance, p);
  double delay = pointDelay(instance, cache, access, index);
  WalkLayout layout = walkLayout(instance);
  offsets->resize(layout.bindings, layout.groups);
  fetchAllOffsets(instance, cache, access, index, offsets);
  sumGroups(instance, layout, p, offsets);
  parts.sequence = sequencePart(instance, offsets->from(0), delay);
  parts.mix = mixerPart(instance, layout, p, *offsets);
  return parts;
}
