// Area-weighted vertex normals, and their change under a morph computed
// only around the points the morph moves.
#include "io/vertex_normals.h"

#include <cmath>

namespace simhost {

namespace {

using Vector = std::array<double, 3>;

// Empty offsets mean the base position. Otherwise the sum is rounded to a 32-bit float before it
// is widened, so that a moved point sits where it would if its new position had been stored as
// floats.
Vector positionOf(const std::vector<Point> &points, const std::vector<Point> &offsets,
                  std::uint32_t p) {
  Vector v{points[p][0], points[p][1], points[p][2]};
  if (!offsets.empty())
    for (int axis = 0; axis < 3; ++axis)
      v[std::size_t(axis)] =
          double(float(points[p][std::size_t(axis)] + offsets[p][std::size_t(axis)]));
  return v;
}

Point unitOrUp(const Vector &sum) {
  double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
  // Written as a negation so that a NaN length also falls back to up; the second test catches a
  // sum whose squares overflow.
  if (!(length > 0.0) || !std::isfinite(length))
    return {0.0f, 1.0f, 0.0f};
  return {float(sum[0] / length), float(sum[1] / length), float(sum[2] / length)};
}

bool moves(const Point &offset) {
  return offset[0] != 0.0f || offset[1] != 0.0f || offset[2] != 0.0f;
}

} // namespace

// Keeps references to both vectors, so the caller must keep them alive and unchanged for as long
// as this object is used.
VertexNormals::VertexNormals(const std::vector<Point> &points,
                             const std::vector<std::uint32_t> &triangles)
    : points_(points), triangles_(triangles), firstOf_(points.size() + 1, 0) {
  // Counts are stored one place up so that the running sum turns them into start offsets.
  // Triangles 0 1 2 and 0 2 3 give 0 2 1 2 1, then 0 2 3 5 6: point 2 owns entries 3 and 4.
  for (std::uint32_t corner : triangles)
    ++firstOf_[corner + 1];
  for (std::size_t p = 0; p < points.size(); ++p)
    firstOf_[p + 1] += firstOf_[p];
  trianglesOf_.resize(triangles.size());
  // A copy of the starts serves as write cursors, leaving firstOf_ intact.
  std::vector<std::uint32_t> filled(firstOf_.begin(), firstOf_.end() - 1);
  for (std::size_t corner = 0; corner < triangles.size(); ++corner)
    trianglesOf_[filled[triangles[corner]]++] = std::uint32_t(corner / 3);
  baseFaces_.resize(triangles.size() / 3);
  // Must come before the loop over the points, since vertexNormal sums these faces.
  for (std::size_t t = 0; t < baseFaces_.size(); ++t)
    baseFaces_[t] = faceNormal(t, {});
  base_.resize(points.size());
  for (std::size_t p = 0; p < points.size(); ++p)
    base_[p] = vertexNormal(std::uint32_t(p));
}

VertexNormals::Vector VertexNormals::faceNormal(std::size_t triangle,
                                                const std::vector<Point> &offsets) const {
  const std::uint32_t *corner = &triangles_[triangle * 3];
  Vector a = positionOf(points_, offsets, corner[0]);
  Vector b = positionOf(points_, offsets, corner[1]);
  Vector c = positionOf(points_, offsets, corner[2]);
  Vector u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  Vector v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// The point's triangles summed in one order, moved ones from the scratch,
// so that a point whose triangles did not move gets exactly its base normal.
Point VertexNormals::vertexNormal(std::uint32_t point) const {
  Vector sum{0.0, 0.0, 0.0};
  for (std::uint32_t i = firstOf_[point]; i < firstOf_[point + 1]; ++i) {
    std::uint32_t t = trianglesOf_[i];
    // faceMoved_ is empty until the first offsetsFor call, as it is while the constructor computes
    // the base normals.
    const Vector &face = !faceMoved_.empty() && faceMoved_[t] ? movedFaces_[t] : baseFaces_[t];
    for (std::size_t axis = 0; axis < 3; ++axis)
      sum[axis] += face[axis];
  }
  return unitOrUp(sum);
}

// Needs one offset per point, because each is looked up by point index.
std::vector<Point> VertexNormals::offsetsFor(const std::vector<Point> &offsets) const {
  std::vector<Point> change(points_.size(), Point{0.0f, 0.0f, 0.0f});
  if (faceMoved_.empty()) {
    faceMoved_.assign(baseFaces_.size(), 0);
    movedFaces_.resize(baseFaces_.size());
    turns_.assign(points_.size(), 0);
  }
  std::vector<std::uint32_t> faces, turning;
  for (std::size_t p = 0; p < points_.size(); ++p) {
    if (!moves(offsets[p]))
      continue;
    for (std::uint32_t i = firstOf_[p]; i < firstOf_[p + 1]; ++i) {
      std::uint32_t t = trianglesOf_[i];
      // A triangle with several moving corners is met once for each, but computed and listed only
      // once.
      if (faceMoved_[t])
        continue;
      faceMoved_[t] = 1;
      movedFaces_[t] = faceNormal(t, offsets);
      faces.push_back(t);
      for (std::size_t c = 0; c < 3; ++c) {
        // All three corners turn, including those that stay in place, because their sums include
        // this face.
        std::uint32_t q = triangles_[std::size_t(t) * 3 + c];
        if (!turns_[q]) {
          turns_[q] = 1;
          turning.push_back(q);
        }
      }
    }
  }
  // Waits until every moved face is known; a point summed earlier could mix in old faces.
  for (std::uint32_t q : turning) {
    Point moved = vertexNormal(q);
    for (std::size_t axis = 0; axis < 3; ++axis)
      change[q][axis] = moved[axis] - base_[q][axis];
    turns_[q] = 0;
  }
  // Only the flags set in this call are cleared, so the next one starts clean without a sweep over
  // the whole mesh. Old movedFaces_ entries may stay, as they are read only under a set flag.
  for (std::uint32_t t : faces)
    faceMoved_[t] = 0;
  return change;
}

} // namespace simhost
