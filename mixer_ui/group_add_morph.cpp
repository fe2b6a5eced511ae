// "Add Morph" of the group panel: a new member at the end of the group,
// selected there. A group may not hold another group.
#include "host/panels.h"
#include "host/services.h"
#include "mixer_ui/group_panel.h"
#include "mixer_ui/mixer_block.h"
#include "mixer_ui/morph_choice.h"
#include "model/mixer_instance.h"
#include "model/morph_group.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

// Adds a chosen morph to the open group and makes it the panel's current slot, then refreshes the
// list, the instance and the controls.
void onGroupAddMorph(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  LWControl *control = static_cast<LWControl *>(id);
  if (!instance || !instance->groupPanelGroup || control != instance->groupControls[kMixAddMorph])
    return;
  const char *name = chosenMorphName(instance, control);
  if (!name)
    return;
  MixerSlot *member = new MixerSlot();
  member->setMorphName(name);
  // Tested after naming and before addSlot, so a refused member is still owned here and must be
  // deleted.
  if (member->isGroupRef()) {
    delete member;
    showError("a group cannot contain another one", "you can use only morphs from the list");
    return;
  }
  MorphGroup *group = instance->groupPanelGroup;
  group->addSlot(member);
  LWControl **block = instance->groupControls;
  // Rows count from 0: with three members now, the new one is row 2.
  setControlInt(block[kMixList], group->memberCount() - 1);
  // Must precede enableGroupSlotControls, which returns at once on a null slot and reads this
  // one's mode and blend.
  instance->groupPanelSlot = member;
  drawControl(block[kMixList], DR_REFRESH);
  requestInstanceUpdate(instance);
  enableGroupSlotControls(instance);
  panels::redraw(instance->panel);
}
