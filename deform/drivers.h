// Finding a slot's driver channel, and where items stand in the object's
// coordinates.
#pragma once

#include "host/host_services.h"
#include "model/mixer_slot.h"
#include "model/vec3.h"

// "Position.X", "Position.Y", "Position.Z", "Rotation.H", "Rotation.P", "Rotation.B".
extern const char *const channelNames[6];

// Index of the slot's channel name in channelNames; 0 when empty or unknown.
int channelIndex(const MixerSlot *slot);

// The world position in the object's coordinates at the time.
Vec3 worldToObject(LWItemID object, double time, const Vec3 &world);

// Re-binds the driver channel of the slot and every slot after it from the
// stored channel and group names: in the driver item's own channel group, or,
// for a slot without item or channel, anywhere in the scene but only to a
// channel that belongs to no item.
void resolveDrivers(MixerSlot *first);

// Depth-first search of the channel tree for a channel of that name in a
// group of that name; from the start group itself when inclusive is set.
LWChannelID findChannel(const char *channelName, const char *groupName, LWChanGroupID start,
                        int inclusive);
LWItemID findChannelOwner(LWChannelID channel);
LWItemID findItemByChannelGroup(LWChanGroupID group);
