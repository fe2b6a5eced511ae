/*
 * Carries a slot's driver through a saved block by name: the writer puts out the group name and
 * then the channel name, and the binder turns the names kept in the slot back into a channel.
 */
#include "persist/slot_driver.h"

#include "deform/drivers.h"
#include "host/services.h"
#include "model/mixer_slot.h"
#include "persist/block_writer.h"

void writeDriverNames(BlockWriter &out, const MixerSlot *slot) {
  const char *groupName = slot->channelGroupName();
  const char *channelName = slot->channelName();
  LWChannelID channel = slot->driverChannel();
  LWChannelInfo *info = g_host.channelInfo;
  if (channel && info) {
    LWChanGroupID group = info->channelParent(channel);
    const char *currentGroup = group ? info->groupName(group) : nullptr;
    const char *currentChannel = info->channelName(channel);
    // Both names are replaced together or not at all, so a current channel name is not paired with
    // an outdated group name.
    if (currentGroup && currentChannel) {
      groupName = currentGroup;
      channelName = currentChannel;
    }
  }
  out.writeText(groupName);
  out.writeText(channelName);
}

void bindSavedDriver(MixerSlot *slot, LWItemID item) {
  if (!item)
    return;
  LWChanGroupID start = g_host.itemInfo ? g_host.itemInfo->chanGroup(item) : nullptr;
  LWChannelID channel = findChannel(slot->channelName(), slot->channelGroupName(), start, 1);
  slot->setDriver(channel, item);
}
