#include "deform/map_values.h"
#include "deform/point_displacement.h"

void fetchPointOffset(MorphKey *key, const LWDisplacementAccess *access) {
  if (!key || !access)
    return;
  LWMeshInfo *info = access->info;
  Vec3 offset;
  if (info) {
    void *map = info->pntVLookup(info, LWVMAP_MORF, key->morphName());
    bool absolute = !map;
    if (absolute)
      map = info->pntVLookup(info, LWVMAP_SPOT, key->morphName());
    float values[maxMapDimension];
    if (readMapPoint(info, map, access->point, values)) {
      offset = Vec3(values[0], values[1], values[2]);
      if (absolute)
        offset = Vec3(offset.x - access->source[0], offset.y - access->source[1],
                      offset.z - access->source[2]);
    }
  }
  key->setOffset(0, offset);
}
