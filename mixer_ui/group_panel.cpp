// The group panel: opened from a double click on a group reference, with
// the same mixer block as the mixer tab over the group's members, its own
// "Add Morph" for members and its enable rules.
#include "mixer_ui/group_panel.h"
#include "host/panels.h"
#include "host/services.h"
#include "mixer_ui/key_commands.h"
#include "mixer_ui/mixer_block.h"
#include "model/mixer_instance.h"
#include "model/morph_group.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

const int blockTop = 10;
const int panelHeight = 400;
// Open without blocking and without OK and Cancel buttons.
const int noButtons = 0x40;

const int slotBound[] = {kMixIntensity, kMixTextureMask, kMixSetKey,  kMixShowEnvelope,
                         kMixDriver,    kMixMode,        kMixChannel, kMixReplaceMorph,
                         kMixBlendKeys, kMixBlend,       kMixAutoKey, kMixMakeGroup};

// Nothing may reach the panel's controls once it is gone.
void forgetGroupPanel(MixerInstance *instance) {
  instance->groupPanel = nullptr;
  instance->groupPanelSlot = nullptr;
  instance->groupPanelGroup = nullptr;
  for (LWControl *&control : instance->groupControls)
    control = nullptr;
}

// The user closed it. A close the plug-in asks for itself (a host may call
// back for that too) comes after the panel was forgotten and destroys it.
void onGroupPanelClose(LWPanelID panel, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance || !panel || panel != instance->groupPanel)
    return;
  forgetGroupPanel(instance);
  instance->closedGroupPanel = panel;
}

void destroyClosedGroupPanel(MixerInstance *instance) {
  panels::destroy(instance->closedGroupPanel);
  instance->closedGroupPanel = nullptr;
}

} // namespace

void closeGroupPanel(MixerInstance *instance) {
  if (!instance)
    return;
  destroyClosedGroupPanel(instance);
  if (!instance->groupPanel)
    return;
  LWPanelID panel = instance->groupPanel;
  forgetGroupPanel(instance);
  panels::close(panel);
  panels::destroy(panel);
}

void ghostGroupSlotControls(MixerInstance *instance) {
  if (!instance)
    return;
  for (int index : slotBound)
    drawControl(instance->groupControls[index], DR_GHOST);
}

void enableGroupSlotControls(MixerInstance *instance) {
  MixerSlot *slot = instance ? instance->groupPanelSlot : nullptr;
  if (!slot)
    return;
  LWControl **c = instance->groupControls;
  for (int index : slotBound)
    drawControl(c[index], DR_RENDER);
  DrMode driven = slot->mode() == SlotSource::DrivenKey ? DR_RENDER : DR_GHOST;
  drawControl(c[kMixDriver], driven);
  drawControl(c[kMixChannel], driven);
  drawControl(c[kMixBlend], slot->blend() != MixerSlot::kBlendOff ? DR_RENDER : DR_GHOST);
}

void openGroupPanel(MixerInstance *instance) {
  if (!instance || !panels::available())
    return;
  closeGroupPanel(instance);
  if (!instance->groups || !instance->currentSlot)
    return;
  instance->groupPanelSlot = nullptr;
  instance->groupPanelGroup = instance->groups->findGroup(instance->currentSlot->morphName());
  TextString title("kovaGroup-");
  title.append(instance->currentSlot->morphName());
  LWPanelID panel = panels::create(title.c_str());
  if (!panel)
    return;
  panels::setPointer(panel, PAN_USERDATA, instance);
  panels::setPointer(panel, PAN_USERCLOSE, reinterpret_cast<void *>(onGroupPanelClose));
  panels::setPointer(panel, PAN_USERKEYS, reinterpret_cast<void *>(onKey));
  for (LWControl *&control : instance->groupControls)
    control = nullptr;
  buildMixerBlock(panel, instance, instance->groupControls,
                  {onGroupAddMorph, "rename group", nullptr, groupListCount, groupListText});
  setControlInt(instance->groupControls[kMixIntensity], 100);
  setControlInt(instance->groupControls[kMixBlend], 100);
  setControlInt(instance->groupControls[kMixAutoKey], instance->autoKey);
  layoutMixerTab(instance->groupControls, blockTop);
  ghostGroupSlotControls(instance);
  instance->groupPanel = panel;
  panels::open(panel, noButtons);
  panels::setValue(panel, PAN_H, panelHeight);
  panels::redraw(panel);
}
