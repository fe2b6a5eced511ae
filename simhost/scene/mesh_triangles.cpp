// Polygons split into triangles, for a 3D view and for glTF output.
#include "scene/mesh_triangles.h"

namespace simhost {

std::vector<std::uint32_t> triangulatePolygons(const Mesh &mesh) {
  std::vector<std::uint32_t> indices;
  const std::size_t count = mesh.points.size();
  for (const auto &polygon : mesh.polygons) {
    bool inside = true;
    for (std::uint32_t index : polygon)
      inside = inside && index < count;
    if (!inside)
      continue;
    for (std::size_t i = 2; i < polygon.size(); ++i)
      indices.insert(indices.end(), {polygon[0], polygon[i - 1], polygon[i]});
  }
  return indices;
}

} // namespace simhost
