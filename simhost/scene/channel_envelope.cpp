// Channels own their envelopes; kept apart so that the channel tree does not
// depend on how curves are evaluated.
#include "scene/channels.h"
#include "scene/envelope.h"

namespace simhost {

Channel::Channel(std::string channelName, ChannelGroup *owner)
    : name(std::move(channelName)), group(owner) {}

Channel::~Channel() = default;

double Channel::evaluate(double time) const {
  return envelope ? envelope->evaluate(time) : constant;
}

} // namespace simhost
