#include "services/mesh_info.h"

#include <string>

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

int scanPoints(LWMeshInfo *info, LWPntScanFunc *func, void *data) {
  if (!info || !func || !self(info)->mesh)
    return 0;
  std::size_t count = self(info)->mesh->points.size();
  for (std::size_t i = 0; i < count; ++i)
    if (int result = func(data, toPointId(i)))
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
  if (!info || !name || !self(info)->mesh)
    return nullptr;
  const VertexMap *map = self(info)->mesh->findMap(type, name);
  return const_cast<VertexMap *>(map);
}

int pntVSelect(LWMeshInfo *info, void *vmap) {
  if (!info)
    return 0;
  self(info)->selected = static_cast<const VertexMap *>(vmap);
  return self(info)->selected ? self(info)->selected->dim() : 0;
}

int pntVGet(LWMeshInfo *info, LWPntID point, float *values) {
  if (!info || !self(info)->selected)
    return 0;
  const VertexMap &map = *self(info)->selected;
  const float *stored = map.get(fromPointId(point));
  if (!stored)
    return 0;
  if (values)
    for (int i = 0; i < map.dim(); ++i)
      values[i] = stored[i];
  return 1;
}

} // namespace

MeshInfo::MeshInfo(const Mesh *source) : LWMeshInfo{}, mesh(source) {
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
