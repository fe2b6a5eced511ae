// Keying a slot's intensity: on its keyframe envelope at the present time,
// or on its driven-key envelope at the driver channel's present value.
#include "host/envelopes.h"
#include "host/services.h"
#include "mixer_ui/mixer_block.h"
#include "mixer_ui/set_key_notice.h"
#include "model/mixer_instance.h"
#include "model/slot_envelopes.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

const char *noTarget = "please select morph from the list above";
const char *noChannel =
    "please select a channel by either double click on it or click select button";

// Without a given slot, only the intensity slider and "set key" (or no
// control at all) name the slot to key.
MixerSlot *keyTarget(MixerInstance *instance, LWControl *control) {
  if (!control)
    return instance->currentSlot;
  LWControl **block = blockOf(instance, control);
  if (!block || (control != block[kMixIntensity] && control != block[kMixSetKey]))
    return nullptr;
  return targetSlot(instance, control);
}

// A drag of the intensity slider fires an event per step, and each event
// (like a press of "set key") keys every selected slot: a slot without a
// channel is reported once per action, not once per slot and step. A key
// asked for without a control comes from a drag on the sheet.
void reportMissingChannel(MixerInstance *instance, LWControl *control) {
  const void *source = control ? static_cast<const void *>(control) : instance->sheetPanel;
  if (source && instance->channelNoticeSource == source)
    return;
  instance->channelNoticeSource = source;
  showError(noChannel, nullptr);
}

// setKey for one slot, its answer not needed.
void keySlot(LWControl *control, MixerInstance *instance, MixerSlot *slot);

} // namespace

void resetSetKeyNotice(MixerInstance *instance) {
  if (instance)
    instance->channelNoticeSource = nullptr;
}

bool setKey(LWControl *control, MixerInstance *instance, MixerSlot *slot) {
  if (!instance)
    return false;
  if (!slot)
    slot = keyTarget(instance, control);
  if (!slot) {
    showError(noTarget, nullptr);
    return false;
  }
  SlotSource kind = slot->keyedSource();
  // No key can be made: no envelope is made either, so the list's "D" keeps
  // meaning that the slot has a curve.
  if (kind == SlotSource::DrivenKey && !slot->driverChannel()) {
    reportMissingChannel(instance, control);
    return false;
  }
  LWEnvelopeID envelope = slot->envelope(kind);
  if (!envelope) {
    envelope = makeEnvelope(instance, kind, slot->morphName());
    slot->setEnvelope(envelope, kind);
  }
  double position = instance->currentTime;
  if (kind == SlotSource::DrivenKey)
    position = driverInput(slot, instance->currentTime);
  envelopes::createKey(envelope, position, slot->value());
  return true;
}

void onSetKey(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  LWControl *control = static_cast<LWControl *>(id);
  LWControl **block = blockOf(instance, control);
  if (!block)
    return;
  resetSetKeyNotice(instance);
  forChosenSlots(instance, control, keySlot);
  drawControl(block[kMixList], DR_REFRESH);
  redrawSheet(instance);
}

namespace {

void keySlot(LWControl *control, MixerInstance *instance, MixerSlot *slot) {
  setKey(control, instance, slot);
}

} // namespace
