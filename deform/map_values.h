// Reading one point's value from a vertex map of the object.
#pragma once

#include "deform/incoming_position.h"
#include "deform/vec3_math.h"
#include "host/host_services.h"
#include "model/vec3.h"

// Larger than any map dimension the mixer reads. The dimension comes from the
// object file; a map with more values per point counts as holding none
// rather than letting the host write past the buffer.
const int maxMapDimension = 16;

// Selects the map (null selects none) and reads the point's values into
// values, which holds maxMapDimension floats and is zeroed first. Answers
// whether the point has a value in the map. Inline: it runs for every key
// and slot at every point.
inline bool readMapPoint(LWMeshInfo *info, void *map, LWPntID point, float *values) {
  if (!info || !values)
    return false;
  for (int i = 0; i < maxMapDimension; ++i)
    values[i] = 0.0f;
  int dimension = info->pntVSelect(info, map);
  if (dimension > maxMapDimension)
    return false;
  return info->pntVGet(info, point, values) != 0;
}

// A map's values at the point as an offset: zero without values, and less the
// point's incoming position for a "SPOT" map, which holds positions.
inline Vec3 offsetFromValues(const float *values, bool absolute,
                             const LWDisplacementAccess *access) {
  if (!values)
    return Vec3();
  Vec3 offset(values[0], values[1], values[2]);
  if (absolute)
    offset = vec3::subtract(offset, incomingPosition(access));
  return offset;
}
