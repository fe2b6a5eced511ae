// Envelope data inside an instance's saved state.
#pragma once

#include "host/host_services.h"
#include "scene/envelope.h"

namespace simhost {

LWError loadEnvelopeState(Envelope &envelope, const LWLoadState *state);
LWError saveEnvelopeState(const Envelope &envelope, const LWSaveState *state);

} // namespace simhost
