// "Replace morph": the target slot takes another morph name; its envelopes
// are made anew under the new name, the curve editor following them.
#include "host/services.h"
#include "mixer_ui/envelope_on_show.h"
#include "mixer_ui/mixer_block.h"
#include "mixer_ui/morph_choice.h"
#include "model/mixer_instance.h"
#include "model/slot_envelopes.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

void onReplaceMorph(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  LWControl *control = static_cast<LWControl *>(id);
  MixerSlot *slot = targetSlot(instance, control);
  const char *name = slot ? chosenMorphName(instance, control) : nullptr;
  if (!name)
    return;
  slot->setMorphName(name);
  renameEnvelopes(instance, slot, envelopeReplaced);
  drawControl(blockOf(instance, control)[kMixList], DR_REFRESH);
  requestInstanceUpdate(instance);
}
