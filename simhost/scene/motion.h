// Item motion as plain math: local and world transforms of items in Layout's
// left-handed, Y-up frame (+X right, +Y up, +Z forward), the vectors the item
// info service reports, and the angles that aim an item at a point.
#pragma once

#include <array>
#include <optional>
#include <vector>

namespace simhost {

using Vec3d = std::array<double, 3>;

// One item's motion relative to its parent. Angles are heading, pitch and bank
// in radians; the pivot is in the item's own coordinates.
struct LocalMotion {
  Vec3d position{};
  Vec3d rotation{};
  Vec3d scale{1, 1, 1};
  Vec3d pivot{};
  Vec3d pivotRotation{};
};

// An affine transform acting on column vectors (p' = M·p), stored m[row][col];
// the bottom row stays 0 0 0 1. Default-constructed it is the identity.
struct Matrix4 {
  std::array<std::array<double, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

  static Matrix4 translation(const Vec3d &offset);
  static Matrix4 scaling(const Vec3d &factors);

  // The first three entries of a column: for columns 0-2 the image of that axis
  // without translation, for column 3 the translation.
  Vec3d column(int col) const { return {m[0][col], m[1][col], m[2][col]}; }
  Vec3d transformPoint(const Vec3d &point) const;
  Vec3d transformDirection(const Vec3d &direction) const;
};

Matrix4 operator*(const Matrix4 &left, const Matrix4 &right);

// Inverse of an affine transform; none when its 3x3 part is singular (a zero
// scale somewhere).
std::optional<Matrix4> inverseAffine(const Matrix4 &transform);

// R = Ry(h)·Rx(p)·Rz(b): a point is banked first, then pitched, then headed.
// +h swings +Z toward +X, +p tips +Z down, +b lifts +X toward +Y.
Matrix4 rotationMatrix(const Vec3d &hpb);

// T(position)·R(pivotRotation)·R(rotation)·S(scale)·T(−pivot): the pivot lands
// on the position and is the origin of rotation and scale.
Matrix4 localTransform(const LocalMotion &motion);

// World transform of chain[0], where chain[1] is its parent, chain[2] the
// grandparent and so on up to the root. A child lives in its parent's object
// space, after the parent's pivot shift. An empty chain gives the identity.
Matrix4 worldTransform(const std::vector<LocalMotion> &chain);

// What the item info's param reports for chain[0] (LWIP_* code):
//  POSITION, ROTATION, SCALING, PIVOT, PIVOT_ROT: the item's own channel values;
//  RIGHT, UP, FORWARD: the item's axes in world coordinates, with the scale of
//    the item and its parents (not unit length);
//  W_POSITION: where the item's pivot lands in the world;
//  W_RIGHT, W_UP, W_FORWARD: the world axes in item coordinates (the inverse of
//    RIGHT/UP/FORWARD); zeros when a zero scale makes that undefined.
// Unknown codes and an empty chain give zeros.
Vec3d itemParam(int lwipParam, const std::vector<LocalMotion> &chain);

// Heading and pitch ({h, p, 0}) that turn +Z from `from` toward `to`, both in
// one frame. Straight up or down gives heading 0 and pitch −π/2 or +π/2;
// coincident points give zeros.
Vec3d aimHeadingPitch(const Vec3d &from, const Vec3d &to);

// Heading and pitch channel values that aim chain[0]'s +Z axis at a world
// point. Channels are relative to the parent, so the target is taken into the
// parent's space (and past the item's pivot rotation) before aiming. Zeros when
// a parent's zero scale leaves no direction.
Vec3d aimAtWorldPoint(const std::vector<LocalMotion> &chain, const Vec3d &targetWorld);

} // namespace simhost
