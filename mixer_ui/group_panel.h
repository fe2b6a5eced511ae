// The group panel: a second mixer block over the members of one group.
#pragma once

#include "host/host_services.h"

class MixerInstance;

// Enables the group block's slot controls for the selected member.
void enableGroupSlotControls(MixerInstance *instance);
// Ghosts them while no member is selected.
void ghostGroupSlotControls(MixerInstance *instance);
// The group panel's "Add Morph": the chosen morph becomes a new member.
void onGroupAddMorph(LWControlID control, void *userData);
