// LWMeshInfo over one mesh: the per-point map reads a displacement makes.
#include "services/mesh_info.h"

#include <cstring>

#include "services/handles.h"

namespace simhost {

namespace {

MeshInfo *self(LWMeshInfo *info) {
  return static_cast<MeshInfo *>(info);
}

void destroy(LWMeshInfo *info) {
  delete self(info);
}

int numPoints(LWMeshInfo *info) {
  return info && self(info)->mesh ? int(self(info)->mesh->points.size()) : 0;
}

int numPolygons(LWMeshInfo *info) {
  return info && self(info)->mesh ? int(self(info)->mesh->polygons.size()) : 0;
}

std::size_t scanPoints(LWMeshInfo *info, LWPntScanFunc *func, void *data) {
  if (!info || !func || !self(info)->mesh)
    return 0;
  std::size_t count = self(info)->mesh->points.size();
  for (std::size_t i = 0; i < count; ++i)
    if (std::size_t result = func(data, toPointId(i)))
      return result;
  return 0;
}

void pntBasePos(LWMeshInfo *info, LWPntID point, LWFVector pos) {
  pos[0] = pos[1] = pos[2] = 0.0f;
  if (!info || !self(info)->mesh)
    return;
  std::size_t index = fromPointId(point);
  const auto &points = self(info)->mesh->points;
  if (index < points.size())
    for (int i = 0; i < 3; ++i)
      pos[i] = points[index][std::size_t(i)];
}

void *pntVLookup(LWMeshInfo *info, LWID type, const char *name) {
  if (!info)
    return nullptr;
  return const_cast<VertexMap *>(self(info)->lookups.find(type, name));
}

int pntVSelect(LWMeshInfo *info, void *vmap) {
  if (!info)
    return 0;
  self(info)->selected = static_cast<const VertexMap *>(vmap);
  return self(info)->selected ? self(info)->selected->dim() : 0;
}

// Floats go out two to a store, the last one alone when the count is odd.
// Callers read a point's values right after this writes them, commonly the
// first two as one 8-byte unit (x and y widened to doubles together); the
// processor hands such a load the data of one store straight away, but must
// wait when it spans two single-float stores.
void copyValues(float *to, const float *from, int count) {
  if (count == 3) { // offsets and positions: the common case, kept short
    std::memcpy(to, from, 2 * sizeof(float));
    to[2] = from[2];
    return;
  }
  int i = 0;
  for (; i + 1 < count; i += 2)
    std::memcpy(to + i, from + i, 2 * sizeof(float));
  if (i < count)
    to[i] = from[i];
}

int pntVGet(LWMeshInfo *info, LWPntID point, float *values) {
  const VertexMap *map = info ? self(info)->selected : nullptr;
  const float *stored = map ? map->get(fromPointId(point)) : nullptr;
  if (!stored)
    return 0;
  if (values)
    copyValues(values, stored, map->dim());
  return 1;
}

} // namespace

MeshInfo::MeshInfo(const Mesh *source) : LWMeshInfo{}, mesh(source), lookups(source) {
  priv = this;
  LWMeshInfo::destroy = simhost::destroy;
  LWMeshInfo::numPoints = simhost::numPoints;
  LWMeshInfo::numPolygons = simhost::numPolygons;
  LWMeshInfo::scanPoints = simhost::scanPoints;
  LWMeshInfo::pntBasePos = simhost::pntBasePos;
  LWMeshInfo::pntVLookup = simhost::pntVLookup;
  LWMeshInfo::pntVSelect = simhost::pntVSelect;
  LWMeshInfo::pntVGet = simhost::pntVGet;
}

LWMeshInfo *newMeshInfo(const Mesh *mesh) {
  return new MeshInfo(mesh);
}

} // namespace simhost
