// The four list heads exist from create until destruction; a record without
// them was never created by the host and is left alone.
#pragma once

#include "model/mixer_instance.h"

inline bool hasLists(const MixerInstance *instance) {
  return instance->keys && instance->slots && instance->effectors && instance->groups;
}
