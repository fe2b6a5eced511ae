// The point's incoming position, read from the host's access record one
// component at a time. The host has just stored the record in widths of its
// own choosing; a load wider than one component can straddle two of those
// stores, and then waits until both have reached the cache instead of taking
// the values from them directly. The loads are volatile so that the compiler
// cannot merge two of them into one wider load.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/host_services.h"
#include "model/vec3.h"

inline double incomingComponent(const double *component) {
  return *static_cast<const volatile double *>(component);
}

inline Vec3 incomingPosition(const LWDisplacementAccess *access) {
  return Vec3(incomingComponent(&access->source[0]), incomingComponent(&access->source[1]),
              incomingComponent(&access->source[2]));
}

inline std::uint64_t positionBits(double component) {
  std::uint64_t bits;
  std::memcpy(&bits, &component, sizeof bits);
  return bits;
}

// The incoming position against a kept one, bit for bit.
inline bool samePosition(const LWDisplacementAccess *access, const Vec3 &kept) {
  return positionBits(incomingComponent(&access->source[0])) == positionBits(kept.x) &&
         positionBits(incomingComponent(&access->source[1])) == positionBits(kept.y) &&
         positionBits(incomingComponent(&access->source[2])) == positionBits(kept.z);
}
