// Searches of the host's channel tree: a channel by its name and its group's, and the item that
// owns a channel group.
#include "host/channels.h"

#include <cstring>

#include "host/services.h"

namespace {

LWChannelInfo *info() {
  return g_host.channelInfo;
}

bool sameText(const char *a, const char *b) {
  return a && b && std::strcmp(a, b) == 0;
}

LWChannelID channelNamedIn(LWChanGroupID group, const char *channelName) {
  for (LWChannelID channel = info()->nextChannel(group, nullptr); channel;
       channel = info()->nextChannel(group, channel))
    if (sameText(info()->channelName(channel), channelName))
      return channel;
  return nullptr;
}

// The group's own channels first, then its descendants.
LWChannelID searchGroup(LWChanGroupID group, const char *channelName, const char *groupName) {
  if (sameText(info()->groupName(group), groupName))
    if (LWChannelID channel = channelNamedIn(group, channelName))
      return channel;
  return findChannel(channelName, groupName, group, 0);
}

LWItemID matchIn(LWItemID item, LWChanGroupID group) {
  return g_host.itemInfo->chanGroup(item) == group ? item : LWITEM_NULL;
}

// Each object, each followed by its bones.
LWItemID matchObjectOrBone(LWChanGroupID group) {
  for (LWItemID object = g_host.itemInfo->first(LWI_OBJECT, LWITEM_NULL); object;
       object = g_host.itemInfo->next(object)) {
    if (matchIn(object, group))
      return object;
    for (LWItemID bone = g_host.itemInfo->first(LWI_BONE, object); bone;
         bone = g_host.itemInfo->next(bone))
      if (matchIn(bone, group))
        return bone;
  }
  return LWITEM_NULL;
}

LWItemID matchOfType(LWItemType type, LWChanGroupID group) {
  for (LWItemID item = g_host.itemInfo->first(type, LWITEM_NULL); item;
       item = g_host.itemInfo->next(item))
    if (matchIn(item, group))
      return item;
  return LWITEM_NULL;
}

} // namespace

LWChannelID findChannel(const char *channelName, const char *groupName, LWChanGroupID start,
                        int inclusive) {
  if (!channelName || !groupName || !info())
    return nullptr;
  // The inclusive search covers the start group and its descendants only; it
  // never asks the host which group follows the start group inside itself.
  if (start && inclusive)
    return searchGroup(start, channelName, groupName);
  for (LWChanGroupID group = info()->nextGroup(start, nullptr); group;
       group = info()->nextGroup(start, group))
    if (LWChannelID channel = searchGroup(group, channelName, groupName))
      return channel;
  return nullptr;
}

LWItemID findChannelOwner(LWChannelID channel) {
  if (!channel || !info())
    return LWITEM_NULL;
  LWChanGroupID group = info()->channelParent(channel);
  if (!group)
    return LWITEM_NULL;
  if (LWItemID owner = findItemByChannelGroup(group))
    return owner;
  for (LWChanGroupID parent = info()->groupParent(group); parent && info()->groupParent(parent);
       parent = info()->groupParent(parent))
    if (LWItemID owner = findItemByChannelGroup(parent))
      return owner;
  return LWITEM_NULL;
}

LWItemID findItemByChannelGroup(LWChanGroupID group) {
  if (!group || !g_host.itemInfo)
    return LWITEM_NULL;
  if (LWItemID item = matchObjectOrBone(group))
    return item;
  if (LWItemID light = matchOfType(LWI_LIGHT, group))
    return light;
  return matchOfType(LWI_CAMERA, group);
}
