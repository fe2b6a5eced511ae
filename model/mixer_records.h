// The element records of the mixer's lists: sequence keys, mixer slots,
// effectors and groups.
#pragma once

#include "model/effector.h"
#include "model/mixer_slot.h"
#include "model/morph_group.h"
#include "model/morph_key.h"
