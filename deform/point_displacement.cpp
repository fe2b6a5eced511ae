// evaluate: one point's displacement by the sequence and the mixer, weighted
// by the effectors.
#include "deform/point_displacement.h"

#include "deform/curve_param.h"
#include "deform/drivers.h"
#include "deform/effector_weight.h"
#include "deform/evaluation_plan.h"
#include "deform/map_cache.h"
#include "deform/moved_point.h"
#include "deform/sequence_time.h"
#include "deform/vec3_math.h"
#include "host/callbacks.h"
#include "host/services.h"
#include "model/mixer_instance.h"

namespace {

MixerSlot *firstSlot(const MixerSlot *head) {
  return head ? head->nextSlot() : nullptr;
}

MorphGroup *firstGroup(const MixerInstance *instance) {
  return instance->groups ? instance->groups->nextGroup() : nullptr;
}

// After a load the driver handles are stale until found again by name.
[[gnu::noinline]] void rebindDrivers(MixerInstance *instance) {
  instance->needsRebuild = 0;
  resolveDrivers(firstSlot(instance->slots));
  for (MorphGroup *group = firstGroup(instance); group; group = group->nextGroup())
    resolveDrivers(firstSlot(group->slots()));
}

void rebindDriversOnce(MixerInstance *instance) {
  if (instance->needsRebuild)
    rebindDrivers(instance);
}

// Every key, then every slot, then every group's members: the order in which
// the cache binds them and the offsets are read.
template <typename Step> void forEveryMorph(const MixerInstance *instance, Step step) {
  for (MorphKey *key = instance->keys->nextKey(); key; key = key->nextKey())
    step(key);
  for (MixerSlot *slot = firstSlot(instance->slots); slot; slot = slot->nextSlot())
    step(slot);
  for (MorphGroup *group = firstGroup(instance); group; group = group->nextGroup())
    for (MixerSlot *slot = firstSlot(group->slots()); slot; slot = slot->nextSlot())
      step(slot);
}

void bindMaps(const MixerInstance *instance, MapCache *cache) {
  cache->clearBindings();
  forEveryMorph(instance, [cache](MorphKey *key) { cache->bindMorph(key, key->morphName()); });
  cache->bindWeight(timeWeightMapName(instance));
  cache->finishBinding();
}

// The point's place in the instance's map cache (made on first use), the
// keys and slots bound anew, and the frame's plan made, at the first point of
// a pass; -1 when the cache cannot answer and the host is asked instead.
[[gnu::noinline]] void bindAndPlan(MixerInstance *instance, MapCache *cache, int index) {
  bindMaps(instance, cache);
  if (!instance->evaluationPlan)
    instance->evaluationPlan = new EvaluationPlan;
  instance->evaluationPlan->build(instance, cache, index);
}

int cachedPointIndex(MixerInstance *instance, const LWDisplacementAccess *access) {
  if (!instance->mapCache)
    instance->mapCache = new MapCache;
  MapCache *cache = instance->mapCache;
  int index = cache->pointIndex(access);
  if (index >= 0 && cache->needsBinding(index))
    bindAndPlan(instance, cache, index);
  return index;
}

void fetchAllOffsets(const MixerInstance *instance, const LWDisplacementAccess *access, int index) {
  MapCache *cache = instance->mapCache;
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

// The walk over the lists, for the points the frame's plan does not answer for.
PointParts walkedParts(MixerInstance *instance, const LWDisplacementAccess *access, int index) {
  Vec3 p(access->source[0], access->source[1], access->source[2]);
  PointParts parts;
  parts.weight = clippedEffectorWeight(instance, p);
  double delay = pointDelay(instance, access, index);
  fetchAllOffsets(instance, access, index);
  sumGroups(instance, p);
  parts.sequence = sequencePart(instance, delay);
  parts.mix = mixerPart(instance, p);
  return parts;
}

// Kept out of line so that the points moved ahead do not pay for its frame.
[[gnu::noinline]] void moveByParts(MixerInstance *instance, LWDisplacementAccess *access, int index,
                                   bool planned) {
  PointParts parts = planned ? instance->evaluationPlan->partsAt(instance, access, index)
                             : walkedParts(instance, access, index);
  Vec3 p(access->source[0], access->source[1], access->source[2]);
  setPosition(access, movedPoint(p, parts, instance->affectSequence, instance->affectMixer));
}

} // namespace

double pointDelay(const MixerInstance *instance, const LWDisplacementAccess *access, int index) {
  const char *name = timeWeightMapName(instance);
  bool has = false;
  float weight = 0.0f;
  if (!name || index < 0 || !instance->mapCache->timeWeight(name, index, &has, &weight))
    return sequenceDelay(instance, access);
  return has ? delayOfWeight(instance, weight) : 0.0;
}

double clippedEffectorWeight(const MixerInstance *instance, const Vec3 &p) {
  double weight = totalEffectorWeight(instance->effectors, p);
  return weight > instance->clipping ? instance->clipping : weight;
}

double sequenceFrame(const MixerInstance *instance, double delay) {
  double fps = g_host.sceneInfo ? g_host.sceneInfo->framesPerSecond : 0.0;
  double t = frameAtTime(fps, instance->currentTime);
  if (instance->loopSequence == 1 && instance->keyCount > 1) {
    const MorphKey *last = static_cast<const MorphKey *>(instance->keys->lastNode());
    t = loopedFrame(t, last->frame() + delay);
  }
  return t;
}

Vec3 sequencePart(const MixerInstance *instance, double delay) {
  if (instance->keyCount <= 0)
    return Vec3();
  double t = sequenceFrame(instance, delay);
  // Every key (head included) later by delay is the same as reading earlier.
  return sequenceDisplacement(instance->keys, t - delay, 0, instance->interpolation);
}

namespace {

// Every point the plan's quick move does not take.
[[gnu::noinline]] void evaluateChecked(MixerInstance *instance, LWDisplacementAccess *access) {
  rebindDriversOnce(instance);
  if (!instance->keys || !instance->slots)
    return;
  int index = cachedPointIndex(instance, access);
  EvaluationPlan *plan = instance->evaluationPlan;
  bool planned = index >= 0 && plan && plan->follows(index);
  if (!planned || !plan->moveAhead(access, index))
    moveByParts(instance, access, index, planned);
}

} // namespace

void kovaEvaluate(LWInstance handle, LWDisplacementAccess *access) {
  MixerInstance *instance = static_cast<MixerInstance *>(handle);
  if (!instance || !access)
    return;
  EvaluationPlan *plan = instance->evaluationPlan;
  if (plan && !instance->needsRebuild && plan->moveFollowing(instance->mapCache, access))
    return;
  evaluateChecked(instance, access);
}
