// Where items stand in the object's coordinates.
#include "deform/object_space.h"

#include "host/items.h"
#include "host/services.h"

namespace {

Vec3 itemParam(LWItemID item, LWItemParam which, double time) {
  LWDVector v = {0.0, 0.0, 0.0};
  items::param(item, which, time, v);
  return Vec3(v[0], v[1], v[2]);
}

double component(const Vec3 &v, int i) {
  return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

} // namespace

Vec3 worldToObject(LWItemID object, double time, const Vec3 &world) {
  Vec3 pivot = itemParam(object, LWIP_PIVOT, time);
  Vec3 right = itemParam(object, LWIP_W_RIGHT, time);
  Vec3 up = itemParam(object, LWIP_W_UP, time);
  Vec3 forward = itemParam(object, LWIP_W_FORWARD, time);
  Vec3 origin = itemParam(object, LWIP_W_POSITION, time);
  Vec3 d(world.x - origin.x, world.y - origin.y, world.z - origin.z);
  // The W_ axes are the world axes seen from the item, so their components
  // (not dot products with them) carry the offset into the item's space.
  double local[3];
  for (int i = 0; i < 3; ++i)
    local[i] = d.x * component(right, i) + d.y * component(up, i) + d.z * component(forward, i) +
               component(pivot, i);
  return Vec3(local[0], local[1], local[2]);
}
