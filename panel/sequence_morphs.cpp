// "Add Morph" and "Replace morph" of the "sequence" tab: a new key of the
// chosen morph at the current frame, or another morph for the current key.
// A key owns no envelope or texture, so replacing its morph frees nothing.
#include "host/services.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/sequence_tab.h"
#include "panel/whole_number.h"

namespace {

// The pop-down's entry of morphMapNames, or null when it names none.
const char *chosenMorph(const MixerInstance *instance, LWControl *control) {
  int entry = controlInt(control);
  if (!instance->morphMapNames || entry < 0 || entry >= instance->morphMapCount)
    return nullptr;
  return instance->morphMapNames[entry];
}

} // namespace

void onSequenceAddMorph(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  LWControl *control = static_cast<LWControl *>(id);
  const char *morph = instance && instance->keys ? chosenMorph(instance, control) : nullptr;
  if (!morph)
    return;
  MorphKey *key = instance->keys->append();
  key->setFrame(instance->currentFrame);
  key->setMorphName(morph);
  instance->currentKey = key;
  keepKeysInOrder(instance);
  // The fields show the new key, not the one selected before it.
  showCurrentKey(instance);
  drawControl(instance->seqControls[kSeqMorphList], DR_REFRESH);
  enableWithSelection(Tab::Sequence, instance);
  requestInstanceUpdate(instance);
  redrawSheet(instance);
}

void onSequenceReplaceMorph(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  LWControl *control = static_cast<LWControl *>(id);
  const char *morph = instance && instance->currentKey ? chosenMorph(instance, control) : nullptr;
  if (!morph)
    return;
  instance->currentKey->setMorphName(morph);
  drawControl(instance->seqControls[kSeqMorphList], DR_REFRESH);
  requestInstanceUpdate(instance);
  redrawSheet(instance);
}
