// "Add Morph" of the mixer tab: a new slot at the end of the list, selected
// alone and loaded into the controls.
#include "host/panels.h"
#include "host/services.h"
#include "mixer_ui/mixer_block.h"
#include "mixer_ui/morph_choice.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

void onAddMorph(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  LWControl *control = static_cast<LWControl *>(id);
  if (!instance || !instance->slots || control != instance->mixerControls[kMixAddMorph])
    return;
  const char *name = chosenMorphName(instance, control);
  if (!name)
    return;
  MixerSlot *slot = instance->slots->append();
  slot->setMorphName(name);
  LWControl **block = instance->mixerControls;
  setControlInt(block[kMixList], instance->slots->count() - 1);
  instance->currentSlot = slot;
  instance->slotSelection->clear();
  instance->slotSelection->toggle(slot);
  drawControl(block[kMixList], DR_REFRESH);
  requestInstanceUpdate(instance);
  enableWithSelection(Tab::Mixer, instance);
  redrawSheet(instance);
  showSlot(block[kMixList], instance, slot, block);
  panels::redraw(instance->panel);
}
