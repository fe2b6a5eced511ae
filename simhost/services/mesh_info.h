// LWMeshInfo over one mesh: the per-point map reads a displacement makes.
#pragma once

#include "host/host_services.h"
#include "scene/mesh.h"
#include "services/map_lookup_cache.h"

namespace simhost {

struct MeshInfo : LWMeshInfo {
  explicit MeshInfo(const Mesh *source);
  const Mesh *mesh;
  const VertexMap *selected = nullptr;
  MapLookupCache lookups;
};

// A mesh info the caller releases with its destroy member.
LWMeshInfo *newMeshInfo(const Mesh *mesh);

} // namespace simhost
