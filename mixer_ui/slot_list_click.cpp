// A click in a mixer block's list: which slot becomes the target, how
// Ctrl and Shift change the main list's selection, and the double click
// that opens a group reference.
#include "host/panels.h"
#include "host/services.h"
#include "mixer_ui/mixer_block.h"
#include "model/mixer_instance.h"
#include "panel/key_qualifiers.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

// Selection as the user expects of a list: a plain click selects the slot
// alone, Ctrl toggles it, Shift alone spans from the previous current slot.
bool clickMainList(MixerInstance *instance, MixerSlot *clicked) {
  KeyQualifiers keys;
  keys.read(panels::table(), instance->panel);
  if (keys.shiftDown && !keys.ctrlDown)
    instance->slotSelection->selectRange(instance->currentSlot, clicked);
  bool changed = clicked != instance->currentSlot;
  if (changed)
    instance->currentSlot = clicked;
  if (!keys.shiftDown && !keys.ctrlDown) {
    instance->slotSelection->clear();
    instance->slotSelection->toggle(instance->currentSlot);
  } else if (keys.ctrlDown) {
    instance->slotSelection->toggle(instance->currentSlot);
  }
  return changed;
}

// Two clicks within the same clock second on a slot that stayed current.
void checkDoubleClick(MixerInstance *instance, bool changed, bool mainList) {
  int now = listClockSeconds();
  bool quick = now - instance->lastListClick < 1;
  instance->lastListClick = now;
  MixerSlot *slot = instance->currentSlot;
  if (quick && !changed && mainList && slot && slot->isGroupRef())
    openGroupPanel(instance);
}

} // namespace

void onSlotListEvent(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  LWControl *list = static_cast<LWControl *>(id);
  LWControl **block = blockOf(instance, list);
  if (!block || list != block[kMixList])
    return;
  int row = controlInt(list);
  MixerSlot *clicked = slotAtRow(blockHead(instance, list), row);
  bool mainList = block == instance->mixerControls;
  bool changed = false;
  if (mainList) {
    changed = clickMainList(instance, clicked);
  } else {
    changed = clicked != instance->groupPanelSlot;
    if (changed)
      instance->groupPanelSlot = clicked;
  }
  showSlot(list, instance, mainList ? instance->currentSlot : instance->groupPanelSlot, block);
  redrawSheet(instance);
  checkDoubleClick(instance, changed, mainList);
}
