// The index buffer the page draws: polygons split into fans, with what a 3D
// view cannot draw left out.
#include <gtest/gtest.h>

#include "scene/mesh_triangles.h"

namespace {

TEST(MeshTriangles, PolygonsBecomeFansAndUndrawableOnesAreLeftOut) {
  simhost::Mesh mesh;
  mesh.points.resize(6);
  mesh.polygons = {
      {0, 1, 2},       // a triangle as it is
      {0, 1, 3, 4, 5}, // a pentagon: three triangles around point 0
      {4, 5},          // a line: nothing to fill
      {1, 2, 9},       // an index past the points
      {},
  };
  std::vector<std::uint32_t> expected = {0, 1, 2, 0, 1, 3, 0, 3, 4, 0, 4, 5};
  EXPECT_EQ(simhost::triangulatePolygons(mesh), expected);
}

} // namespace
