// evaluate: one point's displacement by the sequence and the mixer, weighted
// by the effectors. Most points take the frame's plan; the rest walk the lists.
#include "host/callbacks.h" // kovaEvaluate

#include "deform/incoming_position.h"
#include "deform/instance_deformation.h"
#include "deform/list_walk.h"
#include "deform/morph_order.h"
#include "deform/moved_point.h"
#include "deform/sequence_time.h"
#include "model/mixer_instance.h"
#include "model/slot_drivers.h"

namespace {

MixerSlot *firstSlot(const MixerSlot *head) {
  return head ? head->nextSlot() : nullptr;
}

// After a load the driver handles are stale until found again by name.
[[gnu::noinline]] void rebindDrivers(MixerInstance *instance) {
  instance->needsRebuild = 0;
  resolveDrivers(firstSlot(instance->slots));
  for (MorphGroup *group = instance->groups ? instance->groups->nextGroup() : nullptr; group;
       group = group->nextGroup())
    resolveDrivers(firstSlot(group->slots()));
}

void rebindDriversOnce(MixerInstance *instance) {
  if (instance->needsRebuild)
    rebindDrivers(instance);
}

void bindMaps(const MixerInstance *instance, MapCache *cache) {
  cache->clearBindings();
  forEveryMorph(instance, [cache](MorphKey *key) { cache->bindMorph(key, key->morphName()); });
  cache->bindWeight(timeWeightMapName(instance));
  cache->finishBinding();
}

// At the first point of a pass: the keys and slots bound anew and the
// frame's plan made.
[[gnu::noinline]] void bindAndPlan(MixerInstance *instance, InstanceDeformation *deformation,
                                   int index) {
  bindMaps(instance, &deformation->cache);
  deformation->plan.build(instance, &deformation->cache, index);
}

// The point's place in the instance's map cache; -1 when the cache cannot
// answer and the host is asked instead.
int cachedPointIndex(MixerInstance *instance, InstanceDeformation *deformation,
                     const LWDisplacementAccess *access) {
  MapCache *cache = &deformation->cache;
  int index = cache->pointIndex(access);
  if (index >= 0 && cache->needsBinding(index))
    bindAndPlan(instance, deformation, index);
  return index;
}

// Kept out of line so that the points moved ahead do not pay for its frame.
[[gnu::noinline]] void moveByParts(MixerInstance *instance, InstanceDeformation *deformation,
                                   LWDisplacementAccess *access, int index, bool planned) {
  PointOffsets *offsets = &deformation->offsets;
  PointParts parts =
      planned ? deformation->plan.partsAt(instance, &deformation->cache, access, index, offsets)
              : walkedParts(instance, &deformation->cache, access, index, offsets);
  Vec3 p = incomingPosition(access);
  setPosition(access, movedPoint(p, parts, instance->affectSequence, instance->affectMixer));
}

// Every point the plan's quick move does not take.
[[gnu::noinline]] void evaluateChecked(MixerInstance *instance, LWDisplacementAccess *access) {
  rebindDriversOnce(instance);
  if (!instance->keys || !instance->slots)
    return;
  InstanceDeformation *deformation = deformationOf(instance);
  int index = cachedPointIndex(instance, deformation, access);
  EvaluationPlan *plan = &deformation->plan;
  bool planned = index >= 0 && plan->follows(index);
  if (!planned || !plan->moveAhead(access, index))
    moveByParts(instance, deformation, access, index, planned);
}

} // namespace

void kovaEvaluate(LWInstance handle, LWDisplacementAccess *access) {
  MixerInstance *instance = static_cast<MixerInstance *>(handle);
  if (!instance || !access)
    return;
  InstanceDeformation *deformation = existingDeformation(instance);
  if (deformation && !instance->needsRebuild &&
      deformation->plan.moveFollowing(&deformation->cache, access))
    return;
  evaluateChecked(instance, access);
}
