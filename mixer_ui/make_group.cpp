// "make group": the selected slots of the mixer list become the members of a new group.
#include "mixer_ui/make_group.h"

#include "handler/map_scan.h"
#include "host/panels.h"
#include "host/services.h"
#include "mixer_ui/mixer_block.h"
#include "model/mixer_instance.h"
#include "model/morph_group.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

const int smallestGroup = 2;

// Starts at nextSelection() because slotSelection itself is the head of the chain; the caller has
// already made sure it is not null.
bool selectionHoldsGroup(const MixerInstance *instance) {
  for (SelectionNode *s = instance->slotSelection->nextSelection(); s; s = s->nextSelection())
    if (static_cast<MixerSlot *>(s->target())->isGroupRef())
      return true;
  return false;
}

// The selected slots leave the mixer list, in selection order, keeping
// every value; the group owns them from now on.
MorphGroup *groupSelection(MixerInstance *instance, const TextString &typed) {
  MorphGroup *group = instance->groups->append();
  // The prefix becomes part of the stored name, so typing "Smile" names the group "G:Smile".
  TextString name("G:");
  name.append(typed);
  group->setName(name.c_str());
  for (SelectionNode *s = instance->slotSelection->nextSelection(); s; s = s->nextSelection()) {
    MixerSlot *member = static_cast<MixerSlot *>(s->target());
    // The slot must leave the mixer list before the group links it into its own. The loop follows
    // the selection's nodes, not the slots' links, so relinking a slot does not break the walk.
    member->unlink();
    group->addSlot(member);
  }
  return group;
}

void selectReference(MixerInstance *instance, MixerSlot *reference) {
  LWControl **block = instance->mixerControls;
  instance->currentSlot = reference;
  // The reference was appended last, so its row is count minus one: five slots with three grouped
  // leave two, plus the reference makes three, and the row is 2.
  setControlInt(block[kMixList], instance->slots->count() - 1);
  // The selection still points at slots the group now owns; left there, the main block's handlers
  // would go on changing them.
  instance->slotSelection->clear();
  instance->slotSelection->toggle(reference);
  showSlot(block[kMixList], instance, reference, block);
  redrawSheet(instance);
  panels::redraw(instance->panel);
  drawControl(block[kMixList], DR_REFRESH);
}

} // namespace

void onMakeGroup(LWControlID, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance || !instance->slots || !instance->groups || !instance->slotSelection)
    return;
  if (!instance->currentSlot || SelectionNode::count(instance->slotSelection) < smallestGroup) {
    showError("please select at least 2 morphs to make a group", nullptr);
    return;
  }
  if (selectionHoldsGroup(instance)) {
    showError("a group cannot contain another group", "please select morphs only");
    return;
  }
  TextString typed = askGroupName(instance);
  // Nothing has been changed up to here, so an empty name leaves the list and the selection as
  // they were.
  if (typed.length() == 0)
    return;
  MorphGroup *group = groupSelection(instance, typed);
  MixerSlot *reference = instance->slots->append();
  // Takes the group's own name, prefix included, rather than the typed text.
  reference->setMorphName(group->nameText());
  appendMorphMapName(instance, group->nameText());
  selectReference(instance, reference);
  requestInstanceUpdate(instance);
}
