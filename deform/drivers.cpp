#include "deform/drivers.h"

#include <cstring>

#include "host/services.h"

const char *const channelNames[6] = {"Position.X", "Position.Y", "Position.Z",
                                     "Rotation.H", "Rotation.P", "Rotation.B"};

namespace {

const int channelNameCount = 6;

bool sameText(const char *a, const char *b) {
  return a && b && std::strcmp(a, b) == 0;
}

Vec3 itemParam(LWItemID item, LWItemParam which, double time) {
  LWDVector v = {0.0, 0.0, 0.0};
  if (g_host.itemInfo)
    g_host.itemInfo->param(item, which, time, v);
  return Vec3(v[0], v[1], v[2]);
}

double component(const Vec3 &v, int i) {
  return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

LWChannelID channelNamedIn(LWChanGroupID group, const char *channelName) {
  for (LWChannelID channel = g_host.channelInfo->nextChannel(group, nullptr); channel;
       channel = g_host.channelInfo->nextChannel(group, channel))
    if (sameText(g_host.channelInfo->channelName(channel), channelName))
      return channel;
  return nullptr;
}

// The group's own channels first, then its descendants.
LWChannelID searchGroup(LWChanGroupID group, const char *channelName, const char *groupName) {
  if (sameText(g_host.channelInfo->groupName(group), groupName))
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

void resolveDriver(MixerSlot *slot) {
  if (slot->driverItem()) {
    LWChanGroupID start =
        g_host.itemInfo ? g_host.itemInfo->chanGroup(slot->driverItem()) : nullptr;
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

Vec3 worldToObject(LWItemID object, double time, const Vec3 &world) {
  Vec3 pivot = itemParam(object, LWIP_PIVOT, time);
  Vec3 right = itemParam(object, LWIP_W_RIGHT, time);
  Vec3 up = itemParam(object, LWIP_W_UP, time);
  Vec3 forward = itemParam(object, LWIP_W_FORWARD, time);
  Vec3 origin = itemParam(object, LWIP_W_POSITION, time);
  Vec3 d(world.x - origin.x, world.y - origin.y, world.z - origin.z);
  // The W_ axes are the world axes seen from the item, so their components
  // (not dot products with them) carry the offset into the item's space.
  double local[3];
  for (int i = 0; i < 3; ++i)
    local[i] = d.x * component(right, i) + d.y * component(up, i) + d.z * component(forward, i) +
               component(pivot, i);
  return Vec3(local[0], local[1], local[2]);
}

void resolveDrivers(MixerSlot *first) {
  for (MixerSlot *slot = first; slot; slot = slot->nextSlot())
    resolveDriver(slot);
}

LWChannelID findChannel(const char *channelName, const char *groupName, LWChanGroupID start,
                        int inclusive) {
  if (!channelName || !groupName || !g_host.channelInfo)
    return nullptr;
  // The inclusive search covers the start group and its descendants only; it
  // never asks the host which group follows the start group inside itself.
  if (start && inclusive)
    return searchGroup(start, channelName, groupName);
  for (LWChanGroupID group = g_host.channelInfo->nextGroup(start, nullptr); group;
       group = g_host.channelInfo->nextGroup(start, group))
    if (LWChannelID channel = searchGroup(group, channelName, groupName))
      return channel;
  return nullptr;
}

LWItemID findChannelOwner(LWChannelID channel) {
  if (!channel || !g_host.channelInfo)
    return LWITEM_NULL;
  LWChanGroupID group = g_host.channelInfo->channelParent(channel);
  if (!group)
    return LWITEM_NULL;
  if (LWItemID owner = findItemByChannelGroup(group))
    return owner;
  for (LWChanGroupID parent = g_host.channelInfo->groupParent(group);
       parent && g_host.channelInfo->groupParent(parent);
       parent = g_host.channelInfo->groupParent(parent))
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
