// The only caller of the host's channel info, and the searches of its channel tree. Without the
// table every call does nothing and answers 0 or null.
#pragma once

#include "host/host_services.h"

namespace channels {

bool available();

const char *name(LWChannelID channel);
// The name of the group that holds the channel; null without one.
const char *groupName(LWChannelID channel);
double evaluate(LWChannelID channel, double time);
// The channel's own curve.
LWEnvelopeID envelope(LWChannelID channel);

} // namespace channels

// Depth-first search of the channel tree for a channel of that name in a
// group of that name; from the start group itself when inclusive is set.
LWChannelID findChannel(const char *channelName, const char *groupName, LWChanGroupID start,
                        int inclusive);
// The item whose channel group (or an ancestor's, below the top) holds the channel.
LWItemID findChannelOwner(LWChannelID channel);
LWItemID findItemByChannelGroup(LWChanGroupID group);
