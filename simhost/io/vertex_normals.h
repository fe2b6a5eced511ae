// Smooth vertex normals of a triangle mesh, and how a morph changes them.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/mesh.h"

namespace simhost {

// Each point's normal: the sum of the cross products (b − a) × (c − a) of
// the triangles that use it (so larger triangles weigh more), made unit
// length. A point on no triangle, or whose sum is zero, gets (0, 1, 0).
class VertexNormals {
public:
  // triangles: three point indices each, all below points.size().
  VertexNormals(const std::vector<Point> &points, const std::vector<std::uint32_t> &triangles);
  virtual ~VertexNormals() = default;

  const std::vector<Point> &base() const { return base_; }
  // The normals of the points moved by offsets minus the base normals: zero
  // for every point none of whose triangles moves, computed as the base
  // ones were, so that the change is exactly zero where nothing moved.
  std::vector<Point> offsetsFor(const std::vector<Point> &offsets) const;

private:
  Point normalAt(std::uint32_t point, const std::vector<Point> &offsets) const;

  const std::vector<Point> &points_;
  const std::vector<std::uint32_t> &triangles_;
  // The triangles of point p: trianglesOf_[firstOf_[p]] up to firstOf_[p + 1].
  std::vector<std::uint32_t> firstOf_;
  std::vector<std::uint32_t> trianglesOf_;
  std::vector<Point> base_;
};

} // namespace simhost
