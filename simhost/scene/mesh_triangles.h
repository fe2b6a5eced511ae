// A mesh's polygons as the index buffer of a triangle mesh, as a 3D view
// draws them: each polygon of three or more points split into a fan.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/mesh.h"

namespace simhost {

// Three point indices per triangle; polygons of fewer than three points and
// indices past the mesh's points are left out.
std::vector<std::uint32_t> triangulatePolygons(const Mesh &mesh);

} // namespace simhost
