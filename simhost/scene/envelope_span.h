// Interpolation inside one span of an envelope: the tangents at its two keys
// and the value between them.
#pragma once

#include "scene/envelope.h"

namespace simhost {

// Two neighbouring keys and, where they exist, the keys around them.
struct EnvelopeSpan {
  const EnvelopeKey *before; // key before `from`, or null
  const EnvelopeKey &from;
  const EnvelopeKey &to;
  const EnvelopeKey *after; // key after `to`, or null
};

// Tangents in value units per span (not per second); the shape of `from`
// sets the outgoing one, the shape of `to` the incoming one.
double outgoingTangent(const EnvelopeSpan &span);
double incomingTangent(const EnvelopeSpan &span);

// Value at t, from.time < t < to.time, interpolated as the shape of `to` says.
double spanValue(const EnvelopeSpan &span, double t);

} // namespace simhost
