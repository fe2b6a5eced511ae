// The frame's update: everything of a frame that does not depend on the point.
#include "deform/frame_update.h"

#include "deform/instance_deformation.h"
#include "deform/object_space.h"
#include "host/items.h"
#include "host/services.h"
#include "model/mixer_instance.h"
#include "model/mixer_records.h"

namespace {

Vec3 itemVector(LWItemID item, LWItemParam which, double time) {
  LWDVector v = {0.0, 0.0, 0.0};
  items::param(item, which, time, v);
  return Vec3(v[0], v[1], v[2]);
}

// What lasts until the frame changes, whichever slot, panel or tab is shown
// by then: the values set by hand, and the present action's message that a
// driven-key slot has no channel.
void letGoAtNewFrame(MixerInstance *instance, double frame) {
  if (frame == instance->currentFrame)
    return;
  instance->suspendUpdate = 0;
  instance->channelNoticeSource = nullptr;
}

void placeEffectors(const MixerInstance *instance, double time) {
  for (Effector *effector = instance->effectors ? instance->effectors->nextEffector() : nullptr;
       effector; effector = effector->nextEffector()) {
    Vec3 world = itemVector(effector->item(), LWIP_W_POSITION, time);
    effector->setPosition(worldToObject(instance->objectItem, time, world));
    effector->setSize(itemVector(effector->item(), LWIP_SCALING, time).x);
  }
}

void readDriverMotion(MixerSlot *first, double time) {
  for (MixerSlot *slot = first; slot; slot = slot->nextSlot()) {
    if (!slot->driverItem())
      continue;
    slot->setDriverRotation(itemVector(slot->driverItem(), LWIP_ROTATION, time));
    slot->setDriverPosition(itemVector(slot->driverItem(), LWIP_W_POSITION, time));
  }
}

void updateValues(MixerSlot *first, double time) {
  for (MixerSlot *slot = first; slot; slot = slot->nextSlot())
    slot->updateValue(time);
}

MixerSlot *firstSlot(const MixerSlot *head) {
  return head ? head->nextSlot() : nullptr;
}

// Runs the step over the instance's slots, then over every group's members.
void forEveryRun(const MixerInstance *instance, double time, void (*step)(MixerSlot *, double)) {
  step(firstSlot(instance->slots), time);
  for (MorphGroup *group = instance->groups ? instance->groups->nextGroup() : nullptr; group;
       group = group->nextGroup())
    step(firstSlot(group->slots()), time);
}

} // namespace

void advanceFrame(MixerInstance *instance, LWFrame frame, LWTime time) {
  if (!instance)
    return;
  letGoAtNewFrame(instance, frame);
  instance->currentFrame = frame;
  instance->currentTime = time;
  if (InstanceDeformation *deformation = existingDeformation(instance))
    deformation->cache.markStale();
  if (items::available()) {
    placeEffectors(instance, time);
    forEveryRun(instance, time, readDriverMotion);
  }
  if (!instance->suspendUpdate)
    forEveryRun(instance, time, updateValues);
  instance->keyCount = instance->keys ? instance->keys->count() : 0;
  instance->slotCount = instance->slots ? instance->slots->count() : 0;
}
