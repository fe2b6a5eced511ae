// Delete: the current key, effector, slot or group member leaves its list
// and its selection and is destroyed; the tab's list and enabling rules
// follow, and the host evaluates again without it.
#include "host/services.h"
#include "mixer_ui/envelope_on_show.h"
#include "mixer_ui/key_commands.h"
#include "mixer_ui/mixer_block.h"
#include "model/mixer_instance.h"
#include "model/morph_group.h"
#include "panel/effectors_tab.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/sequence_tab.h"

namespace {

void leaveSelection(SelectionNode *selection, ListNode *element) {
  if (selection)
    selection->remove(selection->find(element));
}

void clearList(LWControl *list) {
  setControlInt(list, -1);
  drawControl(list, DR_REFRESH);
}

void deleteKey(MixerInstance *instance) {
  if (MorphKey *key = instance->currentKey) {
    leaveSelection(instance->keySelection, key);
    key->unlinkAndDelete();
  }
  instance->currentKey = nullptr;
  instance->keyCount = instance->keys ? instance->keys->count() : 0;
  clearList(instance->seqControls[kSeqMorphList]);
  disableWithoutSelection(Tab::Sequence, instance);
  redrawSheet(instance);
}

void deleteEffector(MixerInstance *instance) {
  if (instance->currentEffector)
    instance->currentEffector->unlinkAndDelete();
  instance->currentEffector = nullptr;
  showCurrentEffector(instance);
}

// The editors must not be left showing a curve or texture that is destroyed.
void destroySlot(MixerInstance *instance, MixerSlot *slot) {
  envelopeReplaced(instance, slot->envelope(SlotSource::Keyframes), nullptr);
  envelopeReplaced(instance, slot->envelope(SlotSource::DrivenKey), nullptr);
  maskTextureDestroyed(instance, slot->maskTexture());
  slot->unlinkAndDelete();
}

// A group reference goes alone; the group itself stays.
void deleteSlot(MixerInstance *instance) {
  if (MixerSlot *slot = instance->currentSlot) {
    leaveSelection(instance->slotSelection, slot);
    destroySlot(instance, slot);
  }
  instance->currentSlot = nullptr;
  instance->slotCount = instance->slots ? instance->slots->count() : 0;
  clearList(instance->mixerControls[kMixList]);
  disableWithoutSelection(Tab::Mixer, instance);
  redrawSheet(instance);
}

void deleteGroupMember(MixerInstance *instance) {
  if (MixerSlot *member = instance->groupPanelSlot)
    destroySlot(instance, member);
  instance->groupPanelSlot = nullptr;
  clearList(instance->groupControls[kMixList]);
}

} // namespace

void deleteSelected(MixerInstance *instance, bool fromGroupPanel) {
  if (!instance)
    return;
  if (instance->currentTab == Tab::Sequence)
    deleteKey(instance);
  else if (instance->currentTab == Tab::Effectors)
    deleteEffector(instance);
  else if (instance->currentTab == Tab::Mixer && fromGroupPanel)
    deleteGroupMember(instance);
  else if (instance->currentTab == Tab::Mixer)
    deleteSlot(instance);
  else
    return;
  requestInstanceUpdate(instance);
}
