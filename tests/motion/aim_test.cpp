/*
 * Checks the angles that turn an item's forward axis, +Z at rest, toward a target. Results are
 * heading, pitch and a zero bank in radians. The first tests work from two points in one space;
 * the later ones take a world point and a chain of motions ordered from the item up to its
 * outermost ancestor, and expect angles in the parent's space. Expected values are either simple
 * angles or are confirmed by rebuilding the forward direction from the result.
 */
#include <cmath>

#include "host/host_services.h"
#include "vec_near.h"

using simhost::aimHeadingPitch;
using simhost::LocalMotion;
using simhost::Vec3d;

namespace {

constexpr double kHalf = 2 * kQuarter;

TEST(AimHeadingPitch, PointsForwardAtTargets) {
  // A start away from the origin makes the result depend on the difference of the points, not on
  // the target alone.
  const Vec3d from{1, 2, 3};
  const struct {
    const char *what;
    Vec3d offset;
    Vec3d expected;
  } cases[] = {
      {"along +X", {5, 0, 0}, {kQuarter, 0, 0}},
      {"along +Z", {0, 0, 5}, {0, 0, 0}},
      {"behind", {0, 0, -5}, {kHalf, 0, 0}},
      {"above and ahead: pitch up is negative", {0, 1, 1}, {0, -kQuarter / 2, 0}},
      {"straight up: heading 0", {0, 4, 0}, {0, -kQuarter, 0}},
      {"straight down: heading 0", {0, -4, 0}, {0, kQuarter, 0}},
      {"same point", {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto &c : cases) {
    const Vec3d to{from[0] + c.offset[0], from[1] + c.offset[1], from[2] + c.offset[2]};
    EXPECT_TRUE(vecNear(aimHeadingPitch(from, to), c.expected)) << c.what;
  }
}

TEST(AimHeadingPitch, ForwardOfTheAnglesIsTheUnitDirection) {
  const Vec3d d{3, -2, -5};
  // The squares of 3, -2 and -5 add up to 38; dividing by this length turns d into a unit vector.
  const double length = std::sqrt(9.0 + 4 + 25);
  const Vec3d angles = aimHeadingPitch({0, 0, 0}, d);
  const double h = angles[0], p = angles[1];
  // The forward axis for a heading and pitch. Its y part is negated because pitching up is
  // negative: a pitch of -90 degrees gives y = 1.
  const Vec3d forward{std::sin(h) * std::cos(p), -std::sin(p), std::cos(h) * std::cos(p)};
  EXPECT_TRUE(vecNear(forward, {d[0] / length, d[1] / length, d[2] / length}));
}

TEST(AimAtWorldPoint, AnglesAreRelativeToTheParent) {
  LocalMotion parent, item;
  parent.position = {5, 0, 0};
  parent.rotation = {kQuarter, 0, 0};
  parent.scale = {2, 2, 2};
  item.position = {0, 0, 1}; // lands at (5,0,0) + Ry(90°)·(0,0,2) = (7,0,0)
  // The target lies along world −Z (heading π seen from the world), which the
  // parent's quarter turn reaches from its own +X: heading π/2 in parent space.
  EXPECT_TRUE(vecNear(simhost::aimAtWorldPoint({item, parent}, {7, 0, -3}), {kQuarter, 0, 0}));
}

TEST(AimAtWorldPoint, ItemForwardEndsUpOnTheTarget) {
  LocalMotion grandparent, parent, item;
  grandparent.rotation = {0.3, 0.2, -0.4};
  grandparent.scale = {1, 2, 0.5};
  grandparent.pivot = {1, 1, 1};
  parent.position = {2, -1, 4};
  parent.rotation = {-1.2, 0.6, 2.1};
  parent.scale = {3, 1, 2};
  item.position = {0.5, 0.5, -1};
  item.pivot = {0, 2, 0};
  item.pivotRotation = {0.7, -0.3, 0.2};
  const Vec3d target{-4, 6, 9};

  // The item's rotation is still zero when the aim is worked out. Its pivot rotation is not, and
  // it acts after the rotation, so the angles must allow for it.
  item.rotation = simhost::aimAtWorldPoint({item, parent, grandparent}, target);
  // The vector holds copies of the motions, so it must be built after the new rotation is stored.
  const std::vector<LocalMotion> chain{item, parent, grandparent};
  const Vec3d from = simhost::itemParam(LWIP_W_POSITION, chain);
  const Vec3d forward = simhost::itemParam(LWIP_FORWARD, chain);
  const Vec3d toTarget{target[0] - from[0], target[1] - from[1], target[2] - from[2]};

  // Parallel and the same way: zero cross product, positive dot product.
  const Vec3d cross{forward[1] * toTarget[2] - forward[2] * toTarget[1],
                    forward[2] * toTarget[0] - forward[0] * toTarget[2],
                    forward[0] * toTarget[1] - forward[1] * toTarget[0]};
  // The vectors are not normalised, so rounding errors grow with their lengths and the tolerance
  // is wider than the default.
  EXPECT_TRUE(vecNear(cross, {0, 0, 0}, 1e-9));
  EXPECT_GT(forward[0] * toTarget[0] + forward[1] * toTarget[1] + forward[2] * toTarget[2], 0);
}

TEST(AimAtWorldPoint, ZeroScaledParentGivesZeros) {
  LocalMotion parent, item;
  // A zero scale on Y flattens the parent's space and cannot be undone, so no direction in it can
  // be recovered.
  parent.scale = {1, 0, 1};
  EXPECT_TRUE(vecNear(simhost::aimAtWorldPoint({item, parent}, {1, 2, 3}), {0, 0, 0}));
}

} // namespace
