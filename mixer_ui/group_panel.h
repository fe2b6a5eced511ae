// The group panel: a second mixer block over the members of one group.
#pragma once

class MixerInstance;

// Enables the group block's slot controls for the selected member.
void enableGroupSlotControls(MixerInstance *instance);
// Ghosts them while no member is selected.
void ghostGroupSlotControls(MixerInstance *instance);
