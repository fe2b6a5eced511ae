// Copy and paste through the instance's clipboards: a copy replaces the
// clipboard of its kind with copies of the selected keys or slots, in
// selection order; a paste appends copies of the clipboard and keeps it.
#include "host/services.h"
#include "mixer_ui/key_commands.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/sequence_tab.h"

namespace {

void copyKeys(MixerInstance *instance) {
  delete instance->keyClipboard;
  instance->keyClipboard = new MorphKey();
  for (SelectionNode *s = instance->keySelection->nextSelection(); s; s = s->nextSelection())
    instance->keyClipboard->cloneKey(static_cast<MorphKey *>(s->target()));
}

void copySlots(MixerInstance *instance) {
  delete instance->slotClipboard;
  instance->slotClipboard = new MixerSlot();
  for (SelectionNode *s = instance->slotSelection->nextSelection(); s; s = s->nextSelection())
    instance->slotClipboard->cloneSlot(static_cast<MixerSlot *>(s->target()));
}

// "paste after selected": the copies are shifted by the current key's frame
// and sorted in among the keys.
void pasteKeys(MixerInstance *instance) {
  double offset = instance->currentKey->frame();
  for (MorphKey *k = instance->keyClipboard->nextKey(); k; k = k->nextKey()) {
    MorphKey *copy = instance->keys->cloneKey(k);
    if (copy)
      copy->setFrame(copy->frame() + offset);
  }
  keepKeysInOrder(instance);
  drawControl(instance->seqControls[kSeqMorphList], DR_REFRESH);
  redrawSheet(instance);
}

void pasteSlots(MixerInstance *instance) {
  for (MixerSlot *s = instance->slotClipboard->nextSlot(); s; s = s->nextSlot())
    instance->slots->cloneSlot(s);
  instance->slotCount = instance->slots->count();
  drawControl(instance->mixerControls[kMixList], DR_REFRESH);
  redrawSheet(instance);
}

} // namespace

void copySelection(MixerInstance *instance) {
  if (!instance)
    return;
  if (instance->currentTab == Tab::Sequence && instance->currentKey && instance->keySelection)
    copyKeys(instance);
  else if (instance->currentTab == Tab::Mixer && instance->currentSlot && instance->slotSelection)
    copySlots(instance);
}

void pasteClipboard(MixerInstance *instance) {
  if (!instance)
    return;
  if (instance->currentTab == Tab::Sequence && instance->currentKey && instance->keyClipboard &&
      instance->keys)
    pasteKeys(instance);
  else if (instance->currentTab == Tab::Mixer && instance->currentSlot && instance->slotClipboard &&
           instance->slots)
    pasteSlots(instance);
  else
    return;
  requestInstanceUpdate(instance);
}
