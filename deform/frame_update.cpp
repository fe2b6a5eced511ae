// newTime: everything of a frame that does not depend on the point.
#include <climits>

#include "deform/drivers.h"
#include "deform/instance_deformation.h"
#include "host/callbacks.h"
#include "host/services.h"
#include "model/mixer_instance.h"
#include "model/mixer_records.h"

namespace {

// The mixer tab's "intensity" slider among mixerControls.
const int intensitySlider = 2;

Vec3 itemVector(LWItemID item, LWItemParam which, double time) {
  LWDVector v = {0.0, 0.0, 0.0};
  g_host.itemInfo->param(item, which, time, v);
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

// value × 100 truncated toward zero; an envelope may hold any value, so the
// result saturates rather than overflowing the slider's int.
int percentOf(double value) {
  double percent = value * 100.0;
  if (percent != percent)
    return 0;
  if (percent <= INT_MIN)
    return INT_MIN;
  if (percent >= INT_MAX)
    return INT_MAX;
  return static_cast<int>(percent);
}

void showIntensity(const MixerInstance *instance) {
  LWControl *slider = instance->mixerControls[intensitySlider];
  if (!instance->currentSlot || !slider || !slider->set)
    return;
  LWValue value = {};
  value.intv.type = LWT_INTEGER;
  value.intv.value = percentOf(instance->currentSlot->value());
  slider->set(slider, CTL_VALUE, &value);
}

void redraw(LWPanelID panel) {
  if (panel && g_host.panelFuncs)
    g_host.panelFuncs->draw(panel, DR_REFRESH);
}

} // namespace

LWError kovaNewTime(LWInstance handle, LWFrame frame, LWTime time) {
  MixerInstance *instance = static_cast<MixerInstance *>(handle);
  if (!instance)
    return nullptr;
  letGoAtNewFrame(instance, frame);
  instance->currentFrame = frame;
  instance->currentTime = time;
  if (InstanceDeformation *deformation = existingDeformation(instance))
    deformation->cache.markStale();
  if (g_host.itemInfo) {
    placeEffectors(instance, time);
    forEveryRun(instance, time, readDriverMotion);
  }
  if (!instance->suspendUpdate)
    forEveryRun(instance, time, updateValues);
  instance->keyCount = instance->keys ? instance->keys->count() : 0;
  instance->slotCount = instance->slots ? instance->slots->count() : 0;
  redraw(instance->sheetPanel);
  showIntensity(instance);
  redraw(instance->panel);
  return nullptr;
}
