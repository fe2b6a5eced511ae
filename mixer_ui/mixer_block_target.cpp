// Which block a control belongs to, and what it works on there.
#include "mixer_ui/mixer_block.h"
#include "model/mixer_instance.h"
#include "model/mixer_slot.h"
#include "model/morph_group.h"
#include "panel/main_panel.h"

namespace {

// Null entries are skipped, so a block that is only partly built can be searched.
bool holds(LWControl *const *controls, LWControl *control) {
  for (int i = 0; i < kMixControlCount; ++i)
    if (controls[i] && controls[i] == control)
      return true;
  return false;
}

} // namespace

LWControl **blockOf(MixerInstance *instance, LWControl *control) {
  if (!instance || !control)
    return nullptr;
  if (holds(instance->mixerControls, control))
    return instance->mixerControls;
  // groupControls counts only while groupPanel is set, so entries without a panel match nothing.
  if (instance->groupPanel && holds(instance->groupControls, control))
    return instance->groupControls;
  return nullptr;
}

// Null means either that the control is in neither block or that its block has no slot selected;
// callers must test for it.
MixerSlot *targetSlot(MixerInstance *instance, LWControl *control) {
  LWControl **block = blockOf(instance, control);
  if (!block)
    return nullptr;
  return block == instance->mixerControls ? instance->currentSlot : instance->groupPanelSlot;
}

// This is the list's head, not its first row: onMoveSlot compares a neighbour with it to stop a
// slot from moving past the top.
MixerSlot *blockHead(MixerInstance *instance, LWControl *control) {
  LWControl **block = blockOf(instance, control);
  if (!block)
    return nullptr;
  if (block == instance->mixerControls)
    return instance->slots;
  return instance->groupPanelGroup ? instance->groupPanelGroup->slots() : nullptr;
}

void forChosenSlots(MixerInstance *instance, LWControl *control,
                    void (*action)(LWControl *, MixerInstance *, MixerSlot *)) {
  LWControl **block = blockOf(instance, control);
  if (!block)
    return;
  // The selection belongs to the main list alone, so a group-block control works on groupPanelSlot
  // however many slots are selected there.
  if (block == instance->mixerControls && SelectionNode::count(instance->slotSelection) >= 2) {
    for (SelectionNode *s = instance->slotSelection->nextSelection(); s; s = s->nextSelection())
      action(control, instance, static_cast<MixerSlot *>(s->target()));
  } else {
    // The slot may be null here, so an action has to cope with that; setKey, for one, then looks
    // up the target itself and shows a message if there is none.
    action(control, instance, targetSlot(instance, control));
  }
}
