// Loading a slot into the controls of one block.
#include "mixer_ui/group_panel.h"
#include "mixer_ui/mixer_block.h"
#include "mixer_ui/set_key_notice.h"
#include "model/mixer_instance.h"
#include "model/slot_drivers.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/whole_number.h"

// Fills one block of controls from a slot, for the main panel or the group panel. The list passed
// in decides which controls are enabled beforehand; a null or other list skips that step. Ghosting
// the blend amount comes last, so that neither enabling nor filling follows it.
void showSlot(LWControl *list, MixerInstance *instance, MixerSlot *slot, LWControl **block) {
  if (!instance || !slot || !block)
    return;
  if (list && list == instance->mixerControls[kMixList])
    enableWithSelection(Tab::Mixer, instance);
  else if (list && list == instance->groupControls[kMixList])
    enableGroupSlotControls(instance);
  resetSetKeyNotice(instance);
  bool blending = slot->blend() != MixerSlot::kBlendOff;
  setControlInt(block[kMixIntensity], percentOf(slot->value()));
  setControlInt(block[kMixMode], static_cast<int>(slot->mode()));
  setControlInt(block[kMixTextureMask], slot->maskTexture() ? 1 : 0);
  showDriverItem(block[kMixDriver], slot);
  setControlInt(block[kMixChannel], channelIndex(slot));
  setControlInt(block[kMixBlendKeys], blending ? 1 : 0);
  // kBlendOff is a marker, not an amount, so the field shows 0 instead of a percentage made from
  // it.
  setControlInt(block[kMixBlend], blending ? percentOf(slot->blend()) : 0);
  if (!blending)
    drawControl(block[kMixBlend], DR_GHOST);
}
