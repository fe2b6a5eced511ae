#include <cmath>

#include "host/host_services.h"
#include "vec_near.h"

using simhost::itemParam;
using simhost::LocalMotion;
using simhost::Vec3d;

namespace {

TEST(LocalTransform, PivotLandsOnPositionAndCentresRotationAndScale) {
  LocalMotion motion;
  motion.position = {10, 0, 0};
  motion.pivot = {1, 0, 0};
  motion.rotation = {kQuarter, 0, 0};
  motion.scale = {2, 2, 2};
  const auto local = simhost::localTransform(motion);

  EXPECT_TRUE(vecNear(local.transformPoint({1, 0, 0}), {10, 0, 0}));
  // (1,0,1) − pivot = (0,0,1); scaled (0,0,2); headed 90° to (2,0,0); moved to (12,0,0).
  EXPECT_TRUE(vecNear(local.transformPoint({1, 0, 1}), {12, 0, 0}));
}

TEST(LocalTransform, PivotRotationTurnsAfterTheItemsRotation) {
  LocalMotion motion;
  motion.rotation = {0, 0, kQuarter};
  motion.pivotRotation = {kQuarter, 0, 0};
  // Bank sends +X to +Y, which heading leaves alone; the other order gives −Z.
  EXPECT_TRUE(vecNear(simhost::localTransform(motion).transformDirection({1, 0, 0}), {0, 1, 0}));
}

// Three levels: the item, its parent and its grandparent, each with a pivot.
class ParentChain : public testing::Test {
protected:
  ParentChain() {
    grandparent.position = {100, 0, 0};
    grandparent.rotation = {0, 0, kQuarter};
    grandparent.pivot = {0, 0, 50};

    parent.position = {0, 5, 0};
    parent.rotation = {kQuarter, 0, 0};
    parent.scale = {2, 2, 2};
    parent.pivot = {0, 1, 0};

    item.position = {1, 0, 0};
    item.rotation = {0, kQuarter, 0};
    item.scale = {1, 3, 1};
    item.pivot = {0, 0, 7};
  }

  std::vector<LocalMotion> chain() const { return {item, parent, grandparent}; }

  LocalMotion grandparent, parent, item;
};

// Hand-worked. The item's position (1,0,0) in parent space: − parent pivot (1,−1,0),
// × 2 (2,−2,0), heading 90° (0,−2,−2), + (0,5,0) → (0,3,−2) in grandparent space;
// − pivot (0,3,−52), bank 90° (−3,0,−52), + (100,0,0) → (97,0,−52).
// Item axes: S(1,3,1), then Rx(90°), ×2, Ry(90°), Rz(90°):
//   +X → (1,0,0) → (1,0,0) → (2,0,0) → (0,0,−2) → (0,0,−2)
//   +Y → (0,3,0) → (0,0,3) → (0,0,6) → (6,0,0)  → (0,6,0)
//   +Z → (0,0,1) → (0,−1,0) → (0,−2,0) → (0,−2,0) → (2,0,0)
// Inverse of [right|up|forward]: M·v = (2v.z, 6v.y, −2v.x), so world +X is
// (0,0,½) in item space, +Y (0,⅙,0), +Z (−½,0,0).
TEST_F(ParentChain, ItemParamsMatchHandWorkedValues) {
  const struct {
    int param;
    Vec3d expected;
  } cases[] = {
      {LWIP_W_POSITION, {97, 0, -52}}, {LWIP_RIGHT, {0, 0, -2}},    {LWIP_UP, {0, 6, 0}},
      {LWIP_FORWARD, {2, 0, 0}},       {LWIP_W_RIGHT, {0, 0, 0.5}}, {LWIP_W_UP, {0, 1.0 / 6, 0}},
      {LWIP_W_FORWARD, {-0.5, 0, 0}},
  };
  for (const auto &c : cases)
    EXPECT_TRUE(vecNear(itemParam(c.param, chain()), c.expected)) << "param " << c.param;
}

TEST_F(ParentChain, ObjectPointsGoThroughTheWholeChain) {
  // One unit along the item's +Z from its pivot: W_POSITION + FORWARD.
  EXPECT_TRUE(vecNear(simhost::worldTransform(chain()).transformPoint({0, 0, 8}), {99, 0, -52}));
}

TEST_F(ParentChain, ParentSitsInGrandparentsObjectSpace) {
  // (0,5,0) − grandparent pivot (0,5,−50), bank 90° (−5,0,−50), + (100,0,0).
  EXPECT_TRUE(vecNear(itemParam(LWIP_W_POSITION, {parent, grandparent}), {95, 0, -50}));
}

TEST_F(ParentChain, OwnChannelValuesAreReportedAsKept) {
  item.pivotRotation = {0.1, 0.2, 0.3};
  const struct {
    int param;
    Vec3d expected;
  } cases[] = {
      {LWIP_POSITION, item.position},
      {LWIP_ROTATION, item.rotation},
      {LWIP_SCALING, item.scale},
      {LWIP_PIVOT, item.pivot},
      {LWIP_PIVOT_ROT, {0.1, 0.2, 0.3}},
      {0, {}},
      {99, {}},
  };
  for (const auto &c : cases)
    EXPECT_TRUE(vecNear(itemParam(c.param, chain()), c.expected)) << "param " << c.param;
  EXPECT_TRUE(vecNear(itemParam(LWIP_W_POSITION, {}), {}));
}

TEST(ItemParam, WithoutScaleWorldAxesInItemSpaceAreTheTransposedAxes) {
  LocalMotion parent, item;
  parent.rotation = {0.4, -0.7, 1.9};
  parent.pivot = {3, 1, -2};
  item.rotation = {-2.2, 0.5, 0.8};
  item.position = {1, 2, 3};
  const std::vector<LocalMotion> chain{item, parent};
  const Vec3d right = itemParam(LWIP_RIGHT, chain), up = itemParam(LWIP_UP, chain),
              forward = itemParam(LWIP_FORWARD, chain);

  EXPECT_TRUE(vecNear(itemParam(LWIP_W_RIGHT, chain), {right[0], up[0], forward[0]}));
  EXPECT_TRUE(vecNear(itemParam(LWIP_W_UP, chain), {right[1], up[1], forward[1]}));
  EXPECT_TRUE(vecNear(itemParam(LWIP_W_FORWARD, chain), {right[2], up[2], forward[2]}));
}

TEST(ItemParam, ZeroScaleLeavesWorldAxesInItemSpaceZeroNotInfinite) {
  LocalMotion parent, item;
  parent.scale = {0, 1, 1};
  const std::vector<LocalMotion> chain{item, parent};
  EXPECT_TRUE(vecNear(itemParam(LWIP_RIGHT, chain), {0, 0, 0}));
  for (int param : {LWIP_W_RIGHT, LWIP_W_UP, LWIP_W_FORWARD})
    EXPECT_TRUE(vecNear(itemParam(param, chain), {0, 0, 0})) << "param " << param;
}

} // namespace
