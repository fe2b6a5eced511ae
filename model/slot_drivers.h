// A slot's driver: the channel names the mixer offers, and binding the driver channel again from
// the names the slot keeps.
#pragma once

class MixerSlot;

// "Position.X", "Position.Y", "Position.Z", "Rotation.H", "Rotation.P", "Rotation.B".
extern const char *const channelNames[6];

// Index of the slot's channel name in channelNames; 0 when empty or unknown.
int channelIndex(const MixerSlot *slot);

// Re-binds the driver channel of the slot and every slot after it from the
// stored channel and group names: in the driver item's own channel group, or,
// for a slot without item or channel, anywhere in the scene but only to a
// channel that belongs to no item.
void resolveDrivers(MixerSlot *first);
