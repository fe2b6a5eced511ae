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
  using Vector = std::array<double, 3>;
  // (b − a) × (c − a) of the triangle, its points moved by offsets (none:
  // the base).
  Vector faceNormal(std::size_t triangle, const std::vector<Point> &offsets) const;
  Point vertexNormal(std::uint32_t point) const;

  const std::vector<Point> &points_;
  const std::vector<std::uint32_t> &triangles_;
  // The triangles of point p: trianglesOf_[firstOf_[p]] up to firstOf_[p + 1].
  std::vector<std::uint32_t> firstOf_;
  std::vector<std::uint32_t> trianglesOf_;
  std::vector<Vector> baseFaces_;
  std::vector<Point> base_;
  // offsetsFor's scratch, made once and left cleared: which triangles move
  // and their moved cross products, which points turn. One call at a time.
  mutable std::vector<std::uint8_t> faceMoved_;
  mutable std::vector<Vector> movedFaces_;
  mutable std::vector<std::uint8_t> turns_;
};

} // namespace simhost
