// Channels and channel groups: a tree the plug-in walks by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace simhost {

class Envelope;
struct ChannelGroup;

// A channel is an envelope over time, or a constant value when it has none.
struct Channel {
  Channel(std::string channelName, ChannelGroup *owner);
  ~Channel();

  double evaluate(double time) const;

  std::string name;
  ChannelGroup *group;
  double constant = 0.0;
  std::unique_ptr<Envelope> envelope;
  // Created through the envelope service: the plug-in may destroy it.
  bool pluginOwned = false;
};

struct ChannelGroup {
  ChannelGroup(std::string groupName, ChannelGroup *parentGroup);

  ChannelGroup &addGroup(const std::string &groupName);
  Channel &addChannel(const std::string &channelName);
  void removeChannel(const Channel *channel);
  void removeGroup(const ChannelGroup *child);
  // The child after `after` (null: the first), or null.
  ChannelGroup *nextChild(const ChannelGroup *after) const;
  Channel *nextChannel(const Channel *after) const;

  std::string name;
  ChannelGroup *parent;
  std::vector<std::unique_ptr<ChannelGroup>> children;
  std::vector<std::unique_ptr<Channel>> channels;
};

} // namespace simhost
