// A key's offset at the point, read through the host by the key's name.
#include "deform/point_displacement.h"

#include "deform/map_values.h"

Vec3 fetchPointOffset(const MorphKey *key, const LWDisplacementAccess *access) {
  if (!key || !access)
    return Vec3();
  LWMeshInfo *info = access->info;
  Vec3 offset;
  if (info) {
    void *map = info->pntVLookup(info, LWVMAP_MORF, key->morphName());
    bool absolute = !map;
    if (absolute)
      map = info->pntVLookup(info, LWVMAP_SPOT, key->morphName());
    float values[maxMapDimension];
    bool has = readMapPoint(info, map, access->point, values);
    offset = offsetFromValues(has ? values : nullptr, absolute, access);
  }
  return offset;
}
