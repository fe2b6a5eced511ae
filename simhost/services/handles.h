// Conversions between the host's objects and the opaque handles the plug-in
// holds. Item identifiers are checked against the scene; the other handles
// come only from the host itself.
#pragma once

#include <cstdint>

#include "host/host_services.h"
#include "scene/scene.h"

namespace simhost {

inline LWItemID toItemId(ItemId id) {
  return reinterpret_cast<LWItemID>(static_cast<std::uintptr_t>(id));
}
inline ItemId fromItemId(LWItemID id) {
  auto raw = reinterpret_cast<std::uintptr_t>(id);
  return raw > 0xFFFFFFFFu ? 0u : static_cast<ItemId>(raw);
}

inline LWChanGroupID toHandle(ChannelGroup *group) {
  return reinterpret_cast<LWChanGroupID>(group);
}
inline ChannelGroup *fromHandle(LWChanGroupID group) {
  return reinterpret_cast<ChannelGroup *>(group);
}
inline LWChannelID toHandle(Channel *channel) {
  return reinterpret_cast<LWChannelID>(channel);
}
inline Channel *fromHandle(LWChannelID channel) {
  return reinterpret_cast<Channel *>(channel);
}

// An envelope is a channel that holds one, in the group it was created in.
inline LWEnvelopeID toEnvelopeHandle(Channel *channel) {
  return reinterpret_cast<LWEnvelopeID>(channel);
}
inline Channel *fromEnvelopeHandle(LWEnvelopeID envelope) {
  return reinterpret_cast<Channel *>(envelope);
}

// Points are numbered from 1 so that no point is the null handle.
inline LWPntID toPointId(std::size_t index) {
  return reinterpret_cast<LWPntID>(static_cast<std::uintptr_t>(index + 1));
}
inline std::size_t fromPointId(LWPntID point) {
  return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(point)) - 1;
}

} // namespace simhost
