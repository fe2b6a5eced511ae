// The point's new position from its parts: the effectors' weight scales the
// sequence and the mixer where the instance says so. One expression for a
// point worked out alone and for a block worked out ahead.
#pragma once

#include <cstring>

#include "deform/point_displacement.h"
#include "deform/vec3_math.h"

inline Vec3 movedPoint(const Vec3 &p, PointParts parts, bool affectSequence, bool affectMixer) {
  if (affectSequence)
    parts.sequence = vec3::scale(parts.sequence, parts.weight);
  if (affectMixer)
    parts.mix = vec3::scale(parts.mix, parts.weight);
  return vec3::add(vec3::add(parts.sequence, p), parts.mix);
}

// The first two components in one store: the host may read two at once, and
// two separate stores would keep it waiting. The third goes straight from
// its register.
inline void setPosition(LWDisplacementAccess *access, const Vec3 &p) {
  std::memcpy(access->source, &p, 2 * sizeof access->source[0]);
  access->source[2] = p.z;
}
