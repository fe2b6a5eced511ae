#include <cmath>

#include "vec_near.h"

using simhost::Vec3d;

namespace {

struct AxisCase {
  const char *what;
  Vec3d hpb;
  Vec3d axis;
  Vec3d expected;
};

// Hand-worked with the column-vector matrices: at 90°, Ry maps (x,y,z) to
// (z,y,−x), Rx to (x,−z,y) and Rz to (−y,x,z); R applies Rz first, then Rx, then Ry.
const AxisCase kAxisCases[] = {
    {"heading swings +Z toward +X", {kQuarter, 0, 0}, {0, 0, 1}, {1, 0, 0}},
    {"heading swings +X toward -Z", {kQuarter, 0, 0}, {1, 0, 0}, {0, 0, -1}},
    {"pitch tips +Z down", {0, kQuarter, 0}, {0, 0, 1}, {0, -1, 0}},
    {"bank lifts +X toward +Y", {0, 0, kQuarter}, {1, 0, 0}, {0, 1, 0}},
    // The reverse order of each pair below sends the axis elsewhere (given after "not").
    {"pitch before heading: +Y to +X, not +Z", {kQuarter, kQuarter, 0}, {0, 1, 0}, {1, 0, 0}},
    {"bank before pitch: +X to +Z, not +Y", {0, kQuarter, kQuarter}, {1, 0, 0}, {0, 0, 1}},
    {"bank before heading: +X to +Y, not -Z", {kQuarter, 0, kQuarter}, {1, 0, 0}, {0, 1, 0}},
};

TEST(RotationMatrix, TurnsAxesInHeadingPitchBankOrder) {
  for (const auto &c : kAxisCases)
    EXPECT_TRUE(vecNear(simhost::rotationMatrix(c.hpb).transformDirection(c.axis), c.expected))
        << c.what;
}

TEST(RotationMatrix, ColumnsMatchClosedFormAxes) {
  const double h = 0.3, p = -1.1, b = 2.0;
  const double ch = std::cos(h), sh = std::sin(h), cp = std::cos(p), sp = std::sin(p),
               cb = std::cos(b), sb = std::sin(b);
  const Vec3d right{ch * cb + sh * sp * sb, cp * sb, -sh * cb + ch * sp * sb};
  const Vec3d up{-ch * sb + sh * sp * cb, cp * cb, sh * sb + ch * sp * cb};
  const Vec3d forward{sh * cp, -sp, ch * cp};

  const auto r = simhost::rotationMatrix({h, p, b});
  EXPECT_TRUE(vecNear(r.column(0), right));
  EXPECT_TRUE(vecNear(r.column(1), up));
  EXPECT_TRUE(vecNear(r.column(2), forward));
  EXPECT_TRUE(vecNear(r.column(3), {0, 0, 0}));
}

} // namespace
