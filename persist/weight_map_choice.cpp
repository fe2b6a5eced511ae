// The time-weight map travels by name, because the object's weight maps may be listed in another
// order (or be gone) where the choice is read back.
#include "persist/weight_map_choice.h"

#include <string.h>

#include "model/mixer_instance.h"

const char *chosenWeightMapName(const MixerInstance *instance) {
  if (!instance || !instance->weightMapNames || instance->timeWeightMap < 0)
    return "";
  // Walking up to the index keeps one past the end from reading beyond the null entry.
  for (int index = 0; instance->weightMapNames[index]; ++index)
    if (index == instance->timeWeightMap)
      return instance->weightMapNames[index];
  return "";
}

int weightMapIndex(const MixerInstance *instance, const char *name) {
  if (!instance || !instance->weightMapNames || !name)
    return 0;
  for (int index = 0; instance->weightMapNames[index]; ++index)
    if (strcmp(instance->weightMapNames[index], name) == 0)
      return index;
  return 0;
}
