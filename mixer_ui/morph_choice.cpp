#include "mixer_ui/morph_choice.h"

#include "model/mixer_instance.h"
#include "panel/panel_controls.h"

const char *chosenMorphName(MixerInstance *instance, LWControl *popDown) {
  int index = controlInt(popDown);
  if (!instance->morphMapNames || index < 0 || index >= instance->morphMapCount)
    return nullptr;
  return instance->morphMapNames[index];
}
