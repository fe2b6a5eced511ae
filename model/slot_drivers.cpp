// A slot's driver: the channel names the mixer offers, and binding the driver channel again from
// the names the slot keeps.
#include "model/slot_drivers.h"

#include <cstring>

#include "host/channels.h"
#include "host/items.h"
#include "host/services.h"
#include "model/mixer_slot.h"

const char *const channelNames[6] = {"Position.X", "Position.Y", "Position.Z",
                                     "Rotation.H", "Rotation.P", "Rotation.B"};

namespace {

const int channelNameCount = 6;

bool sameText(const char *a, const char *b) {
  return a && b && std::strcmp(a, b) == 0;
}

void resolveDriver(MixerSlot *slot) {
  if (slot->driverItem()) {
    LWChanGroupID start = items::channelGroup(slot->driverItem());
    LWChannelID channel = findChannel(slot->channelName(), slot->channelGroupName(), start, 1);
    slot->setDriver(channel, slot->driverItem());
  } else if (!slot->driverChannel()) {
    // An item's channel is bound through its item (saved as such). A slot
    // without one either drove a channel that belongs to no item, or lost its
    // item when the host deleted it: that one must not take over another
    // item's channel of the same name, so it stays unbound, names kept.
    LWChannelID channel = findChannel(slot->channelName(), slot->channelGroupName(), nullptr, 0);
    if (channel && !findChannelOwner(channel))
      slot->setDriver(channel, LWITEM_NULL);
  }
}

} // namespace

int channelIndex(const MixerSlot *slot) {
  if (!slot)
    return 0;
  for (int i = 0; i < channelNameCount; ++i)
    if (sameText(slot->channelName(), channelNames[i]))
      return i;
  return 0;
}

void resolveDrivers(MixerSlot *first) {
  for (MixerSlot *slot = first; slot; slot = slot->nextSlot())
    resolveDriver(slot);
}
