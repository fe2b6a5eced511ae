// The morph name a "Add Morph" or "Replace morph" pop-down chose, and the pop-down's items.
#include "mixer_ui/morph_choice.h"

#include "model/mixer_instance.h"
#include "panel/panel_controls.h"

// The instance must not be null; it is used unchecked here. The result points at the text held in
// morphMapNames, not at a copy.
const char *chosenMorphName(MixerInstance *instance, LWControl *popDown) {
  int index = controlInt(popDown);
  if (!instance->morphMapNames || index < 0 || index >= instance->morphMapCount)
    return nullptr;
  return instance->morphMapNames[index];
}

int morphNameCount(void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  // Answers 0 while there is no name array, whatever morphMapCount holds, in step with the null
  // that morphNameAt gives then.
  return instance && instance->morphMapNames ? instance->morphMapCount : 0;
}

char *morphNameAt(void *userData, int index) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance || !instance->morphMapNames || index < 0 || index >= instance->morphMapCount)
    return nullptr;
  // The cast only fits the callback's return type; the names are not meant to be written through
  // it.
  return const_cast<char *>(instance->morphMapNames[index]);
}

LWPanControlDesc morphNamesDesc() {
  LWPanControlDesc desc{};
  desc.popup.type = LWT_POPUP;
  desc.popup.countFn = morphNameCount;
  desc.popup.nameFn = morphNameAt;
  return desc;
}
