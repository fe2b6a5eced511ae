// The mixer blocks' rows of the shared value handler: intensity, mode,
// blend keys, blend and auto key.
#include "mixer_ui/mixer_block.h"
#include "mixer_ui/set_key_notice.h"
#include "model/mixer_instance.h"
#include "model/slot_drivers.h"
#include "panel/key_qualifiers.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

MixerSlot *selected(SelectionNode *node) {
  return static_cast<MixerSlot *>(node->target());
}

// The main slider moves the whole selection and, with auto key, keys it.
void setIntensity(MixerInstance *instance, LWControl **block, LWControl *control, int v) {
  MixerSlot *slot = targetSlot(instance, control);
  v = applySliderModifiers(control, v);
  // The slider counts in percent, the slot in fractions: 50 is stored as 0.5.
  slot->setValue(v / 100.0);
  if (block == instance->mixerControls) {
    // Each selected slot takes the same value, not an equal shift: slots at 20 and 70 percent both
    // end at v. Values are set before keying because setKey records the slot's present value.
    for (SelectionNode *s = instance->slotSelection->nextSelection(); s; s = s->nextSelection()) {
      selected(s)->setValue(v / 100.0);
      if (instance->autoKey)
        setKey(control, instance, selected(s));
    }
  }
  // With a null slot, setKey finds the target through the slider. This is what keys a group
  // member, which the selection walk above does not reach.
  if (instance->autoKey)
    setKey(control, instance, nullptr);
  drawControl(block[kMixList], DR_REFRESH);
  instance->suspendUpdate = 1;
}

void setMode(MixerInstance *instance, LWControl **block, MixerSlot *slot, SlotSource v) {
  // Forgets which control last reported a missing channel, so that keying in the new mode can
  // report it again.
  resetSetKeyNotice(instance);
  slot->setMode(v);
  if (block == instance->mixerControls)
    for (SelectionNode *s = instance->slotSelection->nextSelection(); s; s = s->nextSelection())
      selected(s)->setMode(v);
  // Keyframes need no driver, so both driver controls are ghosted and their contents left alone.
  if (v == SlotSource::Keyframes) {
    drawControl(block[kMixDriver], DR_GHOST);
    drawControl(block[kMixChannel], DR_GHOST);
    return;
  }
  drawControl(block[kMixDriver], DR_RENDER);
  drawControl(block[kMixChannel], DR_RENDER);
  // The controls show the target slot's driver; the other selected slots changed mode only and
  // keep their own drivers.
  showDriverItem(block[kMixDriver], slot);
  setControlInt(block[kMixChannel], channelIndex(slot));
}

void setBlendKeys(MixerInstance *instance, LWControl **block, MixerSlot *slot, int v) {
  if (v == 0) {
    // Off is a special value in the blend field itself, so the earlier amount is not kept: 0.4
    // switched off and on again returns as 0.
    slot->setBlend(MixerSlot::kBlendOff);
    drawControl(block[kMixBlend], DR_GHOST);
    return;
  }
  slot->setBlend(0.0);
  drawControl(block[kMixBlend], DR_RENDER);
  instance->suspendUpdate = 0;
}

} // namespace

bool applyMixerValueRow(MixerInstance *instance, LWControl *control) {
  LWControl **block = blockOf(instance, control);
  if (!block)
    return false;
  int v = controlInt(control);
  // Comes before the slot lookup because autoKey belongs to the instance: it can be switched with
  // no slot selected, and both blocks write the same field.
  if (control == block[kMixAutoKey]) {
    instance->autoKey = v;
    return true;
  }
  bool row = control == block[kMixIntensity] || control == block[kMixMode] ||
             control == block[kMixBlendKeys] || control == block[kMixBlend];
  MixerSlot *slot = targetSlot(instance, control);
  // A row control without a slot still answers true, so it counts as handled although nothing
  // changed; other controls of the block answer false.
  if (!row || !slot)
    return row;
  if (control == block[kMixIntensity]) {
    setIntensity(instance, block, control, v);
  } else if (control == block[kMixMode]) {
    setMode(instance, block, slot, SlotSource(v));
  } else if (control == block[kMixBlendKeys]) {
    setBlendKeys(instance, block, slot, v);
  } else {
    // Unlike intensity and mode, blend goes to the target slot only, never to the rest of the
    // selection.
    slot->setBlend(v / 100.0);
    instance->suspendUpdate = 0;
  }
  return true;
}
