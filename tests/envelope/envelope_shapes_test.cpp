// Interpolation between keys, shape by shape, against values worked out by hand.
#include <gtest/gtest.h>

#include "envelope_test_support.h"

namespace {

using namespace envelope_test;

constexpr double kTight = 1e-12;

void expectValuesAtKeys(const Envelope &envelope) {
  for (std::size_t i = 0; i < envelope.keyCount(); ++i)
    EXPECT_EQ(envelope.evaluate(envelope.key(i).time), envelope.key(i).value) << "key " << i;
}

TEST(EnvelopeShapes, LinearSpanIsAStraightLine) {
  Envelope envelope = envelopeOf({key(0, 0), key(2, 4, KeyShape::Linear)});
  expectValuesAtKeys(envelope);
  EXPECT_NEAR(envelope.evaluate(0.5), 1.0, kTight);
  EXPECT_NEAR(envelope.evaluate(1.5), 3.0, kTight);
}

TEST(EnvelopeShapes, SteppedSpanHoldsTheEarlierValueUntilItsKey) {
  Envelope envelope =
      envelopeOf({key(0, 1), key(1, 3, KeyShape::Stepped), key(2, 5, KeyShape::Linear)});
  expectValuesAtKeys(envelope);
  EXPECT_EQ(envelope.evaluate(0.5), 1.0);
  EXPECT_EQ(envelope.evaluate(0.999), 1.0);
  EXPECT_NEAR(envelope.evaluate(1.5), 4.0, kTight);
}

// Evenly spaced TCB keys with zero tension, continuity and bias form a
// Catmull-Rom spline inside: checked with its matrix form.
TEST(EnvelopeShapes, PlainTcbIsCatmullRomBetweenInnerKeys) {
  const double p[4] = {0, 1, 3, 2};
  Envelope envelope = envelopeOf({key(0, p[0]), key(1, p[1]), key(2, p[2]), key(3, p[3])});
  expectValuesAtKeys(envelope);
  for (double u : {0.1, 0.25, 0.5, 0.8}) {
    double catmullRom =
        0.5 * (2 * p[1] + (p[2] - p[0]) * u + (2 * p[0] - 5 * p[1] + 4 * p[2] - p[3]) * u * u +
               (-p[0] + 3 * p[1] - 3 * p[2] + p[3]) * u * u * u);
    EXPECT_NEAR(envelope.evaluate(1 + u), catmullRom, kTight) << "u " << u;
  }
  EXPECT_NEAR(envelope.evaluate(1.5), 34.0 / 16.0, kTight);
}

// At the first key there is no key before: out = (1-T)(1-C)(1-B) * (v1 - v0)
// = 1. At key 1: in = (1 / 2) * ((3 - 1) + (1 - 0)) = 1.5.
TEST(EnvelopeShapes, TcbEndSpanUsesTheOneSidedTangent) {
  Envelope envelope = envelopeOf({key(0, 0), key(1, 1), key(2, 3), key(3, 2)});
  EXPECT_NEAR(envelope.evaluate(0.5), 0.4375, kTight);
  EXPECT_NEAR(envelope.evaluate(0.3), hermiteSpan(0, 1, 1, 1.5, 0.3), kTight);
}

// Keys 0 (0,0), 1 (1,2) T=.5 C=.5 B=.25, 2 (3,1) T=.2 C=-.5 B=.5, 3 (4,3);
// span 1 -> 2 is 2 long, both neighbourhoods 3, so each tangent is scaled 2/3.
//   out at key 1: a = (.5)(1.5)(1.25) = .9375 on 2 - 0, b = (.5)(.5)(.75) = .1875
//                 on 1 - 2: (2/3)(1.875 - .1875) = 9/8
//   in at key 2:  a = (.8)(1.5)(1.5) = 1.8 on 1 - 2, b = (.8)(.5)(.5) = .2 on
//                 3 - 1: (2/3)(-1.8 + .4) = -14/15
//   middle: (2 + 1) / 2 + (9/8 + 14/15) / 8 = 1687/960
TEST(EnvelopeShapes, TcbTangentsFollowTensionContinuityAndBias) {
  Envelope envelope = envelopeOf({key(0, 0), withTcb(key(1, 2), 0.5, 0.5, 0.25),
                                  withTcb(key(3, 1), 0.2, -0.5, 0.5), key(4, 3)});
  expectValuesAtKeys(envelope);
  EXPECT_NEAR(envelope.evaluate(2), 1687.0 / 960.0, kTight);
  for (double s : {0.1, 0.3, 0.7, 0.95})
    EXPECT_NEAR(envelope.evaluate(1 + 2 * s), hermiteSpan(2, 1, 9.0 / 8.0, -14.0 / 15.0, s), kTight)
        << "s " << s;
}

TEST(EnvelopeShapes, FullTensionFlattensBothEnds) {
  Envelope envelope =
      envelopeOf({withTcb(key(0, 0), 1, 0, 0), withTcb(key(1, 2), 1, 0, 0), key(2, 5)});
  // Tangents 0 at both keys: smoothstep 3s^2 - 2s^3 from 0 to 2.
  EXPECT_NEAR(envelope.evaluate(0.25), 2 * (3 * 0.0625 - 2 * 0.015625), kTight);
}

// Hermite and 1D Bezier keys carry their tangents: p0 incoming, p1 outgoing,
// scaled by span / (span + neighbouring span) where that neighbour exists.
// Span 1 -> 3: out at key 1 = 2 * (2/3) = 4/3; in at key 3 = -1 (no key after).
class HermiteLikeShape : public testing::TestWithParam<KeyShape> {};

TEST_P(HermiteLikeShape, UsesTheKeysTangents) {
  KeyShape shape = GetParam();
  Envelope envelope = envelopeOf({key(0, 0, shape), withParams(key(1, 1, shape), 5, 2, 0, 0),
                                  withParams(key(3, 0, shape), -1, 7, 0, 0)});
  expectValuesAtKeys(envelope);
  EXPECT_NEAR(envelope.evaluate(2), 19.0 / 24.0, kTight);
  EXPECT_NEAR(envelope.evaluate(2.5), hermiteSpan(1, 0, 4.0 / 3.0, -1, 0.75), kTight);
  // Span 0 -> 1: out 0 at key 0 (no key before), in = 5 * (1/3) at key 1.
  EXPECT_NEAR(envelope.evaluate(0.4), hermiteSpan(0, 1, 0, 5.0 / 3.0, 0.4), kTight);
}

INSTANTIATE_TEST_SUITE_P(EnvelopeShapes, HermiteLikeShape,
                         testing::Values(KeyShape::Hermite, KeyShape::Bezier));

// Control points (0,0), (2,1), (2,3), (3,2): time is not linear in the curve
// parameter, so the host must solve for it. Points on the curve come from de
// Casteljau's construction.
TEST(EnvelopeShapes, Bezier2DFollowsTheHandles) {
  Envelope envelope = envelopeOf({withParams(key(0, 0, KeyShape::Bezier2D), 0, 0, 2, 1),
                                  withParams(key(3, 2, KeyShape::Bezier2D), -1, 1, 0, 0)});
  expectValuesAtKeys(envelope);
  std::array<Point2, 4> polygon{Point2{0, 0}, Point2{2, 1}, Point2{2, 3}, Point2{3, 2}};
  for (double u : {0.05, 0.2, 0.5, 0.77, 0.95}) {
    Point2 onCurve = deCasteljau(polygon, u);
    EXPECT_NEAR(envelope.evaluate(onCurve.x), onCurve.y, 1e-9) << "u " << u;
  }
}

// A non-Bezier key before a 2D Bezier span sets the first handle a third of
// the span along its outgoing tangent: TCB out = 3 gives (1, 1); with the
// incoming handle (2, 3) time is linear, so t = 1.5 is u = 0.5:
// (0 + 3*1 + 3*3 + 3) / 8 = 15/8.
TEST(EnvelopeShapes, Bezier2DAfterAnotherShapeTakesItsTangent) {
  Envelope envelope =
      envelopeOf({key(0, 0), withParams(key(3, 3, KeyShape::Bezier2D), -1, 0, 0, 0)});
  EXPECT_NEAR(envelope.evaluate(1.5), 15.0 / 8.0, 1e-9);
}

// A key's own shape sets its outgoing tangent into the next span, whatever
// that span's shape.
struct OutgoingCase {
  const char *name;
  EnvelopeKey from;
  EnvelopeKey before;
  double t;
  double expected;
};

class OutgoingTangentOfShape : public testing::TestWithParam<OutgoingCase> {};

TEST_P(OutgoingTangentOfShape, ShapesTheNextSpan) {
  const OutgoingCase &c = GetParam();
  Envelope envelope = envelopeOf({c.before, c.from, key(c.from.time + 2, 0, KeyShape::Hermite)});
  EXPECT_NEAR(envelope.evaluate(c.t), c.expected, kTight);
}

// Every span below runs from value 2 (at time 0) to 0 over 2 seconds with an
// incoming tangent of 0, and is read at its middle: 1 + out / 8.
INSTANTIATE_TEST_SUITE_P(
    EnvelopeShapes, OutgoingTangentOfShape,
    testing::Values(
        // Stepped: out 0.
        OutgoingCase{"Stepped", key(0, 2, KeyShape::Stepped), key(-1, 0), 1, 1.0},
        // Linear: (2/3) * ((2 - 0) + (0 - 2)) = 0.
        OutgoingCase{"Linear", key(0, 2, KeyShape::Linear), key(-1, 0), 1, 1.0},
        // Linear with a rising neighbour: (2/3) * ((2 - (-1)) + (0 - 2)) = 2/3.
        OutgoingCase{"LinearRising", key(0, 2, KeyShape::Linear), key(-1, -1), 1,
                     1 + (2.0 / 3.0) / 8},
        // 2D Bezier: handle (1, 2) is a slope of 2 per second: 4 per span.
        OutgoingCase{"Bezier2D", withParams(key(0, 2, KeyShape::Bezier2D), 0, 0, 1, 2), key(-1, 0),
                     1, 1 + 4.0 / 8}),
    [](const testing::TestParamInfo<OutgoingCase> &param) { return param.param.name; });

} // namespace
