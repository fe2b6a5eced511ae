#include "services/envelope_state.h"

namespace simhost {

// The saved-state encoding carries envelopes as items of their own; until it
// does, envelope data is neither written nor read.
LWError loadEnvelopeState(Envelope &, const LWLoadState *) {
  return "envelope data not supported";
}
LWError saveEnvelopeState(const Envelope &, const LWSaveState *) {
  return nullptr;
}

} // namespace simhost
