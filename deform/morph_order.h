// The order in which a point's morphs are read: every key, then every slot,
// then every group's members, groups in list order. The map cache binds them
// in this order and the walk and the frame's plan read them in it, so the
// n-th binding is the n-th morph.
#pragma once

#include "model/mixer_instance.h"

template <typename Step> void forEveryMorph(const MixerInstance *instance, Step step) {
  for (MorphKey *key = instance->keys->nextKey(); key; key = key->nextKey())
    step(key);
  for (MixerSlot *slot = instance->slots->nextSlot(); slot; slot = slot->nextSlot())
    step(slot);
  for (MorphGroup *group = instance->groups ? instance->groups->nextGroup() : nullptr; group;
       group = group->nextGroup())
    for (MixerSlot *slot = group->slots() ? group->slots()->nextSlot() : nullptr; slot;
         slot = slot->nextSlot())
      step(slot);
}
