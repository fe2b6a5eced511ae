// The channel info service behind one set of calls, each owning the check for a withheld table.
#include "host/channels.h"

#include "host/services.h"

namespace channels {
namespace {

LWChannelInfo *info() {
  return g_host.channelInfo;
}

} // namespace

bool available() {
  return info() != nullptr;
}

const char *name(LWChannelID channel) {
  return channel && info() ? info()->channelName(channel) : nullptr;
}

const char *groupName(LWChannelID channel) {
  LWChanGroupID group = channel && info() ? info()->channelParent(channel) : nullptr;
  return group ? info()->groupName(group) : nullptr;
}

double evaluate(LWChannelID channel, double time) {
  return channel && info() ? info()->channelEvaluate(channel, time) : 0.0;
}

LWEnvelopeID envelope(LWChannelID channel) {
  return channel && info() ? info()->channelEnvelope(channel) : nullptr;
}

} // namespace channels
