// Deep copy of a slot list from one instance to another.
#pragma once

class MixerInstance;
class MixerSlot;

// Appends a copy of every slot after the source head to the destination
// list, each with its own envelopes and mask texture made by the host as
// copies of the source's; driver channel and item are shared.
void copySlots(const MixerSlot *sourceHead, MixerSlot *destinationHead, MixerInstance *destination);
