// The keys of the main panel and the group panel.
#include "mixer_ui/key_commands.h"

#include "model/mixer_instance.h"
#include "panel/panel_controls.h"

namespace {

const signed char deleteKey = 0x20;
const signed char copyKey = 0x63;
const signed char pasteKey = 0x76;

} // namespace

int onKey(LWPanelID panel, void *userData, LWDualKey key) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance)
    return 0;
  signed char code = static_cast<signed char>(key & 0xFF);
  // Without the null test, a null panel would equal a groupPanel that is still null, and Delete on
  // the mixer tab would go to the group member instead of the current slot.
  if (code == deleteKey)
    deleteSelected(instance, panel && panel == instance->groupPanel);
  else if (code == copyKey)
    copySelection(instance);
  else if (code == pasteKey)
    pasteClipboard(instance);
  else
    return 0;
  return 1;
}
