/*
 * Builds the benchmark meshes by formula, with no random input, so that equal arguments give equal
 * points and offsets. morphMesh lays out the grid first, because fillMap works out each offset
 * from the position of its point.
 */
#include "morph_mesh.h"

#include <cmath>
#include <cstdio>

namespace bench {

namespace {

void addGridPoints(simhost::Mesh &mesh, std::size_t count) {
  // The width is rounded up, so the last row may be short: 1000 points make rows of 32, with 8
  // points in the last.
  auto width = std::size_t(std::ceil(std::sqrt(double(count))));
  // A grid one point wide would divide by zero; its step is 0 and its point sits at -1, -1.
  double step = width > 1 ? 2.0 / double(width - 1) : 0.0;
  mesh.points.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    mesh.points.push_back(
        {float(-1.0 + step * double(i % width)), float(-1.0 + step * double(i / width)), 0.0f});
}

// A smooth offset that differs from map to map.
void setOffset(simhost::VertexMap &map, int mapIndex, std::size_t point, const simhost::Point &at) {
  double phase = 1.0 + 0.25 * mapIndex;
  float offset[3] = {float(0.05 * std::sin(phase * at[1])), float(0.05 * std::cos(phase * at[0])),
                     float(0.1 * std::sin(phase * (at[0] + at[1])))};
  map.set(point, offset);
}

// Each sparse map covers its own band of a tenth of the points, the bands
// spread evenly over the object.
void fillMap(simhost::Mesh &mesh, simhost::VertexMap &map, int mapIndex, int maps,
             Coverage coverage) {
  std::size_t count = mesh.points.size();
  if (coverage == Coverage::Dense) {
    for (std::size_t p = 0; p < count; ++p)
      setOffset(map, mapIndex, p, mesh.points[p]);
    return;
  }
  // With 1000 points and 16 maps a band is 100 points and starts lie about 62 apart, so neighbours
  // overlap. Map 15 starts at 937 and wraps round to end at point 36. Under 10 points the band is
  // empty.
  std::size_t band = count / 10;
  std::size_t start = count * std::size_t(mapIndex) / std::size_t(maps);
  for (std::size_t k = 0; k < band; ++k) {
    std::size_t p = (start + k) % count;
    setOffset(map, mapIndex, p, mesh.points[p]);
  }
}

} // namespace

const char *coverageName(Coverage coverage) {
  return coverage == Coverage::Dense ? "dense" : "sparse";
}

std::string morphName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "morph%02d", index);
  return name;
}

std::shared_ptr<simhost::Mesh> morphMesh(std::size_t points, int maps, Coverage coverage) {
  auto mesh = std::make_shared<simhost::Mesh>();
  addGridPoints(*mesh, points);
  for (int m = 0; m < maps; ++m) {
    simhost::VertexMap &map = mesh->addMap(simhost::mapType("MORF"), morphName(m), 3);
    fillMap(*mesh, map, m, maps, coverage);
  }
  return mesh;
}

} // namespace bench
