/*
 * Reads one point's values through the host, selecting the map first because the read works on the
 * selected map.
 */
#include "deform/map_values.h"

bool readMapPoint(LWMeshInfo *info, void *map, LWPntID point, float *values) {
  if (!info || !values)
    return false;
  for (int i = 0; i < maxMapDimension; ++i)
    values[i] = 0.0f;
  int dimension = info->pntVSelect(info, map);
  if (dimension > maxMapDimension)
    return false;
  return info->pntVGet(info, point, values) != 0;
}
