// The effectors' weight by distance: full inside the falloff, eased to nothing
// at the size.
#include "deform/effector_weight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/effector.h"

namespace {

const double pi = 3.1415926535898;

// Size 2, falloff 0.5 (full intensity within 1), intensity 0.8, at the origin.
std::unique_ptr<Effector> effector(double easeIn = 0, double easeOut = 0) {
  auto e = std::make_unique<Effector>();
  e->setSize(2.0);
  e->setFalloff(0.5);
  e->setIntensity(0.8);
  e->setEaseIn(easeIn);
  e->setEaseOut(easeOut);
  return e;
}

TEST(EffectorWeight, FullInsideTheFalloffNothingBeyondTheSize) {
  auto e = effector();
  struct Case {
    double distance, weight;
  } cases[] = {{0.0, 0.8},  {0.5, 0.8}, {1.0, 0.8},       {1.5, 0.4},
               {1.9, 0.08}, {2.0, 0.0}, {2.0000001, 0.0}, {100, 0.0}};
  for (const Case &c : cases) {
    // Along a diagonal, so the distance is not a single coordinate.
    double k = c.distance / std::sqrt(3.0);
    EXPECT_NEAR(weightAt(e.get(), Vec3(k, -k, k)), c.weight, 1e-12) << c.distance;
  }
}

TEST(EffectorWeight, EaseShapesTheFalloffBand) {
  // At the middle of the band u = 1/2; ease (1, 0) there is
  // (1 - u)(1 - cos(u pi / 2)) + u^2.
  auto e = effector(1.0, 0.0);
  double eased = 0.5 * (1 - std::cos(pi / 4)) + 0.25;
  EXPECT_NEAR(weightAt(e.get(), Vec3(1.5, 0, 0)), (1 - eased) * 0.8, 1e-12);
  EXPECT_NEAR(weightAt(e.get(), Vec3(1.0, 0, 0)), 0.8, 1e-12);
  EXPECT_NEAR(weightAt(e.get(), Vec3(2.0, 0, 0)), 0.0, 1e-12);
}

TEST(EffectorWeight, ThePositionIsTheEffectorsOwn) {
  auto e = effector();
  e->setPosition(Vec3(10, 0, 0));
  EXPECT_DOUBLE_EQ(weightAt(e.get(), Vec3(0, 0, 0)), 0.0);
  EXPECT_DOUBLE_EQ(weightAt(e.get(), Vec3(11.5, 0, 0)), 0.4);
  EXPECT_EQ(weightAt(nullptr, Vec3()), 0.0);
}

TEST(EffectorWeight, TotalIsOneWithoutEffectorsElseTheUncappedSum) {
  Effector head;
  EXPECT_EQ(totalEffectorWeight(&head, Vec3()), 1.0);
  EXPECT_EQ(totalEffectorWeight(nullptr, Vec3()), 1.0);
  for (int i = 0; i < 3; ++i) {
    Effector *e = head.append();
    e->setSize(2.0);
    e->setFalloff(0.5);
    e->setPosition(Vec3(0.5 * i, 0, 0));
  }
  EXPECT_DOUBLE_EQ(totalEffectorWeight(&head, Vec3(0.5, 0, 0)), 3.0);
  EXPECT_DOUBLE_EQ(totalEffectorWeight(&head, Vec3(50, 0, 0)), 0.0);
}

} // namespace
