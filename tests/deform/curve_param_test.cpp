// The interpolation curves, the ease shape, the span search and the sequence.
#include "deform/curve_param.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "deform_fixture.h"

namespace {

const double pi = 3.1415926535898;

TEST(CurveParam, SpanPositionIsHeldOutsideTheSpanAndStoresPowers) {
  struct Case {
    double t1, t2, t, u;
  } cases[] = {
      {0, 10, -1, 0}, {0, 10, 0, 0}, {0, 10, 2.5, 0.25}, {0, 10, 10, 1},
      {0, 10, 11, 1}, {5, 5, 5, 0},  {5, 5, 6, 1},       {-100000, 10, 0, 100000.0 / 100010.0}};
  for (const Case &c : cases) {
    CurveParam curve;
    EXPECT_DOUBLE_EQ(curve.setSpan(c.t1, c.t2, c.t), c.u) << c.t1 << ".." << c.t2 << " at " << c.t;
    EXPECT_DOUBLE_EQ(curve.u2(), c.u * c.u);
    EXPECT_DOUBLE_EQ(curve.u3(), c.u * c.u * c.u);
  }
  CurveParam reused;
  reused.setSpan(0, 10, 5);
  reused.setSpan(0, 10, 0);
  EXPECT_EQ(reused.u2(), 0.0);
  EXPECT_EQ(reused.u3(), 0.0);
}

// Scalar curves in x; p = 0, 1, 3, 6.
class CurveFormulas : public ::testing::Test {
protected:
  Vec3 p0{0, 0, 0}, p1{1, 10, 0}, p2{3, 30, 0}, p3{6, 60, 0};
  Vec3 none{0, 0, 0};

  CurveParam at(double u) {
    CurveParam curve;
    curve.setSpan(0, 1, u);
    return curve;
  }
};

TEST_F(CurveFormulas, LinearCatmullRomAndTcbPassThroughTheirKeys) {
  for (double u : {0.0, 1.0}) {
    CurveParam curve = at(u);
    double expected = u == 0.0 ? 1.0 : 3.0;
    EXPECT_DOUBLE_EQ(curve.linear(p1, p2).x, expected);
    EXPECT_DOUBLE_EQ(curve.catmullRom(p0, p1, p2, p3).x, expected);
    EXPECT_DOUBLE_EQ(curve.tcb(p0, p1, p2, p3, 0, 10, 20, 30, none, none).x, expected);
  }
}

TEST_F(CurveFormulas, MidSpanValuesMatchTheTextbookForms) {
  CurveParam half = at(0.5);
  EXPECT_DOUBLE_EQ(half.linear(p1, p2).x, 2.0);
  // 0.5 (2 p1 + (p2 - p0) u + (2 p0 - 5 p1 + 4 p2 - p3) u^2 + (3 p1 - p0 - 3 p2 + p3) u^3)
  EXPECT_DOUBLE_EQ(half.catmullRom(p0, p1, p2, p3).x, 0.5 * (2 + 3 * 0.5 + 1 * 0.25 + 0));
  EXPECT_DOUBLE_EQ(half.catmullRom(p0, p1, p2, p3).y, 18.75);
  // Uniform cubic B-spline basis at u = 1/2: 1/48, 23/48, 23/48, 1/48.
  EXPECT_DOUBLE_EQ(half.bSpline(p0, p1, p2, p3).x, (23.0 + 3 * 23.0 + 6.0) / 48.0);
  EXPECT_DOUBLE_EQ(at(0).bSpline(p0, p1, p2, p3).x, 7.0 / 6.0);
  EXPECT_DOUBLE_EQ(at(1).bSpline(p0, p1, p2, p3).x, 19.0 / 6.0);
}

TEST_F(CurveFormulas, TcbShapesTangentsWithTimingRatios) {
  // Keys at 0, 10, 15, 35: a = 5/15, b = 5/25. Start key tension 0.5; end
  // key continuity 0.5, bias -0.5.
  // m1 = 1/3 * 1 * 0.5 + 2 * 0.5 = 7/6
  // m2 = 2 * 1 * 1.5 * 1.5 + 0.2 * 3 * 0.5 * 0.5 = 4.65
  // at u = 1/2: h = 1/2, 1/2, 1/8, -1/8.
  Vec3 startTcb{0.5, 0, 0}, endTcb{0, 0.5, -0.5};
  double expected = 0.5 * 1 + 0.5 * 3 + (7.0 / 6.0 - 4.65) / 8.0;
  EXPECT_NEAR(at(0.5).tcb(p0, p1, p2, p3, 0, 10, 15, 35, startTcb, endTcb).x, expected, 1e-12);
  // Evenly spaced, no shaping: m1 = (p1 - p0) / 2 + (p2 - p1), m2 = (p2 - p1) + (p3 - p2) / 2.
  CurveParam quarter = at(0.25);
  double h1 = 2 * 0.015625 - 3 * 0.0625 + 1, h2 = 1 - h1;
  double h3 = 0.015625 - 2 * 0.0625 + 0.25, h4 = 0.015625 - 0.0625;
  EXPECT_NEAR(quarter.tcb(p0, p1, p2, p3, 0, 10, 20, 30, none, none).x,
              h1 * 1 + h2 * 3 + h3 * 2.5 + h4 * 3.5, 1e-12);
}

// Tension, continuity and bias all non-zero and all different on both keys:
// a sign swapped in any factor of either tangent changes the value.
// Keys at 0, 10, 15, 35 (p = 0, 1, 3, 6): a = 5/15, b = 5/25.
// m1 = 1/3 * 1 * (1 - 0.2)(1 + 0.5)(1 - 0.25) + 2 * (1 - 0.2)(1 - 0.5)(1 + 0.25)
//    = 0.3 + 1 = 1.3
// m2 = 2 * (1 + 0.4)(1 + 0.25)(1 - 0.5) + 0.2 * 3 * (1 + 0.4)(1 - 0.25)(1 + 0.5)
//    = 1.75 + 0.945 = 2.695
// Hermite weights at u = 1/2: 1/2, 1/2, 1/8, -1/8; at u = 1/4: 27/32, 5/32, 9/64, -3/64.
const Vec3 startKeyTcb{0.2, 0.5, -0.25}, endKeyTcb{-0.4, 0.25, 0.5};
const double tcbAtHalf = 0.5 * 1 + 0.5 * 3 + (1.3 - 2.695) / 8;
const double tcbAtQuarter = 27.0 / 32 * 1 + 5.0 / 32 * 3 + 9.0 / 64 * 1.3 - 3.0 / 64 * 2.695;

TEST_F(CurveFormulas, TcbTangentsTakeEveryFactorOfBothKeys) {
  EXPECT_NEAR(at(0.5).tcb(p0, p1, p2, p3, 0, 10, 15, 35, startKeyTcb, endKeyTcb).x, tcbAtHalf,
              1e-12);
  EXPECT_NEAR(at(0.25).tcb(p0, p1, p2, p3, 0, 10, 15, 35, startKeyTcb, endKeyTcb).x, tcbAtQuarter,
              1e-12);
}

TEST_F(CurveFormulas, TcbWithSharedFramesStaysFinite) {
  for (double t : {4.0, 5.0, 6.0}) {
    CurveParam curve;
    curve.setSpan(5, 5, t);
    Vec3 result = curve.tcb(p0, p1, p2, p3, 5, 5, 5, 5, none, none);
    EXPECT_TRUE(std::isfinite(result.x) && std::isfinite(result.y)) << t;
    EXPECT_DOUBLE_EQ(result.x, t > 5 ? 3.0 : 1.0);
  }
}

TEST(CurveEase, ShapesMeetAtTheEndsAndMatchTheirClosedForms) {
  for (double e1 : {-1.0, -0.5, 0.0, 0.5, 1.0})
    for (double e2 : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
      CurveParam curve;
      curve.setSpan(0, 1, 0);
      EXPECT_NEAR(curve.ease(e1, e2), 0.0, 1e-12) << e1 << "," << e2;
      curve.setSpan(0, 1, 1);
      EXPECT_NEAR(curve.ease(e1, e2), 1.0, 1e-12) << e1 << "," << e2;
    }
  for (double u : {0.1, 0.25, 0.5, 0.9}) {
    CurveParam curve;
    curve.setSpan(0, 1, u);
    EXPECT_DOUBLE_EQ(curve.ease(0, 0), u);
    EXPECT_NEAR(curve.ease(1, 0), (1 - u) * (1 - std::cos(u * pi / 2)) + u * u, 1e-12);
  }
  CurveParam half;
  half.setSpan(0, 1, 0.5);
  // asin(-1/2) = -pi/6 gives 2/3 for the ease in; asin(1/2) = pi/6 gives 1/3 out.
  EXPECT_NEAR(half.ease(-1, 0), 0.5 * (2.0 / 3.0) + 0.25, 1e-12);
  EXPECT_NEAR(half.ease(0, 1), 0.25 + 0.5 / 3.0, 1e-12);
  EXPECT_NEAR(half.ease(0, -1), 0.25 + 0.5 * std::sqrt(0.5), 1e-12);
}

// A key list: head, then keys with offsets (x, 10 x, 0) at value 1.
class Sequence : public ::testing::Test {
protected:
  std::unique_ptr<MorphKey> head = std::make_unique<MorphKey>();
  std::vector<Vec3> offsets; // by the keys' places in the list

  MorphKey *key(double frame, double x, int interpolation = 3) {
    MorphKey *k = head->append();
    k->setFrame(frame);
    offsets.push_back(Vec3(x, 10 * x, 0));
    k->setInterpolation(Interpolation(interpolation));
    return k;
  }
  double at(double t, Interpolation code) {
    return sequenceDisplacement(head.get(), offsets.data(), t, code).x;
  }
  double at(double t, int code) { return at(t, Interpolation(code)); }
};

TEST_F(Sequence, FindSpanAnswersTheLastKeyBelowTheFrame) {
  MorphKey *k0 = key(0, 0), *k10 = key(10, 1), *k20 = key(20, 3);
  struct Case {
    double t;
    MorphKey *span;
  } cases[] = {{-5, head.get()}, {0, head.get()}, {5, k0}, {10, k0}, {10.5, k10}, {25, k20}};
  for (const Case &c : cases)
    EXPECT_EQ(findSpan(head.get(), c.t), c.span) << c.t;
  EXPECT_EQ(findSpan(k20, 5), k10); // backwards: stops before a key at or below t
  EXPECT_EQ(findSpan(k20, 25), k20);
  EXPECT_EQ(findSpan(nullptr, 5), nullptr);
}

TEST_F(Sequence, EveryCurveAtAndBetweenKeys) {
  key(0, 0);
  key(10, 1);
  key(20, 3);
  key(30, 6);
  struct Case {
    int code;
    double t, x;
  } cases[] = {
      {1, 10, 1},
      {1, 15, 2},
      {1, 20, 3},
      {3, 10, 1},
      {3, 15, 1.875},
      {3, 20, 3},
      {5, 10, 1},
      {5, 15, 1.875},
      {5, 20, 3},
      // At a key the B-spline gives (p0 + 4 p1 + p2) / 6 of its neighbourhood.
      {4, 10, (0 + 4 * 1 + 3) / 6.0},
      {4, 15, (23.0 + 3 * 23.0 + 6.0) / 48.0},
      {4, 20, (1 + 4 * 3 + 6) / 6.0},
      {2, 15, 0},
      {7, 15, 0},
      {-1, 15, 0},
  };
  for (const Case &c : cases)
    EXPECT_NEAR(at(c.t, c.code), c.x, 1e-12) << "code " << c.code << " at " << c.t;
}

TEST_F(Sequence, CodeNoneTakesTheCodeOfTheKeyEndingTheSpan) {
  key(0, 0, 1);
  key(10, 1, 1);
  key(20, 3, 2);
  EXPECT_DOUBLE_EQ(at(5, Interpolation::PerKey), 0.5);
  EXPECT_DOUBLE_EQ(at(15, Interpolation::PerKey), 0.0);
  EXPECT_DOUBLE_EQ(at(25, Interpolation::PerKey), 3.0); // past the last key no curve is needed
}

TEST_F(Sequence, BeforeTheFirstKeyRisesFromTheHeadAndAfterTheLastHolds) {
  key(10, 2);
  key(20, 4);
  EXPECT_NEAR(at(0, Interpolation::Linear), 2 * 100000.0 / 100010.0, 1e-12);
  EXPECT_DOUBLE_EQ(at(20, Interpolation::Linear), 4);
  EXPECT_DOUBLE_EQ(at(1e9, Interpolation::CatmullRom), 4);
  EXPECT_DOUBLE_EQ(at(-200000, Interpolation::Linear), 0);
  EXPECT_DOUBLE_EQ(at(MorphKey::kHeadFrame, Interpolation::Linear), 0);
  EXPECT_EQ(sequenceDisplacement(nullptr, nullptr, 15, Interpolation::Linear).x, 0.0);
}

TEST_F(Sequence, AnEmptyListGivesTheHeadsZero) {
  EXPECT_EQ(at(5, Interpolation::Linear), 0.0);
}

TEST_F(Sequence, KeyValuesScaleTheirOffsets) {
  key(0, 2)->setValue(1.5);
  key(10, 2)->setValue(-0.5);
  EXPECT_DOUBLE_EQ(at(0, Interpolation::Linear), 3.0);
  EXPECT_DOUBLE_EQ(at(5, Interpolation::Linear), 1.0);
  EXPECT_DOUBLE_EQ(at(10, Interpolation::Linear), -1.0);
}

// The span's start key gives the outgoing tangent, its end key the incoming.
TEST_F(Sequence, TcbTakesTheSpansOwnKeysInOrder) {
  key(0, 0);
  key(10, 1)->setTcb(startKeyTcb.x, startKeyTcb.y, startKeyTcb.z);
  key(15, 3)->setTcb(endKeyTcb.x, endKeyTcb.y, endKeyTcb.z);
  key(35, 6);
  EXPECT_NEAR(at(12.5, Interpolation::Tcb), tcbAtHalf, 1e-12);
  EXPECT_NEAR(at(11.25, Interpolation::Tcb), tcbAtQuarter, 1e-12);
}

TEST_F(Sequence, EvaluatingEarlierEqualsShiftingEveryFrameLater) {
  key(0, 0)->setTcb(0.3, -0.2, 0.5);
  key(10, 1);
  key(15, 3)->setTcb(-0.5, 0.5, 0);
  key(35, 6);
  std::unique_ptr<MorphKey> shifted = std::make_unique<MorphKey>();
  for (MorphKey *k = head->nextKey(); k; k = k->nextKey())
    shifted->cloneKey(k); // at the same places: the same offsets
  const double delay = 35;
  shifted->shiftFrames(delay);
  for (int code : {1, 3, 4, 5})
    for (double t : {-50.0, 0.0, 20.0, 35.0, 41.5, 47.0, 52.0, 69.0, 75.0, 100.0}) {
      double late = sequenceDisplacement(shifted.get(), offsets.data(), t, Interpolation(code)).x;
      EXPECT_NEAR(at(t - delay, code), late, 1e-9) << "code " << code << " at " << t;
    }
}

} // namespace
