// Channels and channel groups: a tree the plug-in walks by name.
#include "scene/channels.h"

#include <algorithm>

namespace simhost {

ChannelGroup::ChannelGroup(std::string groupName, ChannelGroup *parentGroup)
    : name(std::move(groupName)), parent(parentGroup) {}

// Each child is its own heap object held by pointer, so the returned reference survives later
// additions that grow the vector, until removeGroup.
ChannelGroup &ChannelGroup::addGroup(const std::string &groupName) {
  children.push_back(std::make_unique<ChannelGroup>(groupName, this));
  return *children.back();
}

Channel &ChannelGroup::addChannel(const std::string &channelName) {
  channels.push_back(std::make_unique<Channel>(channelName, this));
  return *channels.back();
}

// Matches by address, not name. The channel is destroyed with its envelope; a pointer not in this
// group removes nothing.
void ChannelGroup::removeChannel(const Channel *channel) {
  std::erase_if(channels, [&](const auto &c) { return c.get() == channel; });
}

void ChannelGroup::removeGroup(const ChannelGroup *child) {
  std::erase_if(children, [&](const auto &g) { return g.get() == child; });
}

namespace {

// For a list A, B the answers are A for null, B for A, and null for B. An entry no longer listed
// also gives null, which ends a walk.
template <typename T> T *nextIn(const std::vector<std::unique_ptr<T>> &list, const T *after) {
  if (!after)
    return list.empty() ? nullptr : list.front().get();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto &p) { return p.get() == after; });
  if (it == list.end() || ++it == list.end())
    return nullptr;
  return it->get();
}

} // namespace

ChannelGroup *ChannelGroup::nextChild(const ChannelGroup *after) const {
  return nextIn(children, after);
}

Channel *ChannelGroup::nextChannel(const Channel *after) const {
  return nextIn(channels, after);
}

} // namespace simhost
