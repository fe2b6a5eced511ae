// The channel info service: the scene's channel tree walked by group, name and value.
#include "host.h"
#include "services/handles.h"
#include "services/service_tables.h"

namespace simhost {

namespace {

// A null handle stands for the top level, which is the current host's root group; without a
// current host there is no group to walk.
ChannelGroup *groupOrTop(LWChanGroupID group) {
  if (group)
    return fromHandle(group);
  Host *host = Host::current();
  return host ? &host->scene().rootGroup() : nullptr;
}

LWChanGroupID nextGroup(LWChanGroupID parent, LWChanGroupID group) {
  // The caller hands in the child it had last and gets the next one; no position is kept here, so
  // walks can be nested.
  ChannelGroup *owner = groupOrTop(parent);
  return owner ? toHandle(owner->nextChild(fromHandle(group))) : nullptr;
}

LWChannelID nextChannel(LWChanGroupID parent, LWChannelID channel) {
  ChannelGroup *owner = groupOrTop(parent);
  return owner ? toHandle(owner->nextChannel(fromHandle(channel))) : nullptr;
}

const char *groupName(LWChanGroupID group) {
  // The text belongs to the group, so the pointer lasts only while the group and its name stay
  // unchanged.
  return group ? fromHandle(group)->name.c_str() : nullptr;
}

const char *channelName(LWChannelID channel) {
  return channel ? fromHandle(channel)->name.c_str() : nullptr;
}

// The top level is no group of its own: its children have no parent.
LWChanGroupID groupParent(LWChanGroupID group) {
  if (!group)
    return nullptr;
  ChannelGroup *parent = fromHandle(group)->parent;
  // The root is the group without a parent. For a group directly below it, parent is the root and
  // parent->parent is null, so the answer is null; one level deeper gives a real handle.
  return parent && parent->parent ? toHandle(parent) : nullptr;
}

LWChanGroupID channelParent(LWChannelID channel) {
  if (!channel)
    return nullptr;
  ChannelGroup *group = fromHandle(channel)->group;
  // A channel directly in the root group likewise reports no parent.
  return group && group->parent ? toHandle(group) : nullptr;
}

double channelEvaluate(LWChannelID channel, LWTime time) {
  return channel ? fromHandle(channel)->evaluate(time) : 0.0;
}

LWEnvelopeID channelEnvelope(LWChannelID channel) {
  Channel *owner = fromHandle(channel);
  // The handle is made from the channel, not from its envelope; shownEnvelope relies on this to
  // get back to the channel and its name.
  return owner && owner->envelope ? toEnvelopeHandle(owner) : nullptr;
}

// Static, so the pointer handed out stays valid while the program runs, and each caller gets the
// same table.
LWChannelInfo table = {.nextGroup = nextGroup,
                       .nextChannel = nextChannel,
                       .groupName = groupName,
                       .channelName = channelName,
                       .groupParent = groupParent,
                       .channelParent = channelParent,
                       .channelEvaluate = channelEvaluate,
                       .channelEnvelope = channelEnvelope};

} // namespace

LWChannelInfo *channelInfoService() {
  return &table;
}

} // namespace simhost
