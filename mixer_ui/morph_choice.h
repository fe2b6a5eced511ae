// The morph name a "Add Morph" or "Replace morph" pop-down chose.
#pragma once

#include "host/host_services.h"

class MixerInstance;

// The pop-down's value indexes morphMapNames; null when it is out of range.
const char *chosenMorphName(MixerInstance *instance, LWControl *popDown);
