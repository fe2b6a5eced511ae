// A slot's driver in the block: the names of its channel and channel group, and its item.
#include "persist/slot_driver.h"

#include "host/channels.h"
#include "host/items.h"
#include "host/services.h"
#include "model/mixer_slot.h"
#include "persist/block_writer.h"

void writeDriverNames(BlockWriter &out, const MixerSlot *slot) {
  const char *groupName = slot->channelGroupName();
  const char *channelName = slot->channelName();
  // The names the channel has now, when the host still knows them.
  const char *currentGroup = channels::groupName(slot->driverChannel());
  const char *currentChannel = channels::name(slot->driverChannel());
  if (currentGroup && currentChannel) {
    groupName = currentGroup;
    channelName = currentChannel;
  }
  out.writeText(groupName);
  out.writeText(channelName);
}

void bindSavedDriver(MixerSlot *slot, LWItemID item) {
  if (!item)
    return;
  LWChanGroupID start = items::channelGroup(item);
  LWChannelID channel = findChannel(slot->channelName(), slot->channelGroupName(), start, 1);
  slot->setDriver(channel, item);
}
