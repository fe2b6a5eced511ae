// Plausibility against curves saved by LightWave: keys hand-copied from the
// move_xz_*.lws sample scenes (Channel 0, "Key value time shape p1..p6").
#include <gtest/gtest.h>

#include "envelope_test_support.h"

namespace {

using namespace envelope_test;

// move_xz_spline.lws. LightWave also stores each TCB key's tangents there
// (p4 incoming, p5 outgoing, per span), which give an independent reference.
// Its end-key tangents are about 0.04 % shorter than the one-sided rule's,
// hence the tolerance.
TEST(EnvelopeFromLightWave, TcbCurveMatchesTheStoredTangents) {
  struct Saved {
    double value, time, in, out;
  };
  const Saved saved[3] = {
      {0, 0, 0, 2.0144942798797212},
      {2.0153336524963379, 0.66666666666666663, -0.17433448632558185, -0.3486689726511637},
      {-0.52300345897674561, 2, -2.5378084013894608, 0},
  };
  Envelope envelope;
  for (const Saved &k : saved)
    envelope.addKey(k.time, k.value);
  for (int span = 0; span < 2; ++span) {
    const Saved &a = saved[span];
    const Saved &b = saved[span + 1];
    for (double s : {0.1, 0.35, 0.5, 0.8}) {
      double t = a.time + s * (b.time - a.time);
      EXPECT_NEAR(envelope.evaluate(t), hermiteSpan(a.value, b.value, a.out, b.in, s), 2e-4)
          << "t " << t;
    }
  }
}

// move_xz_bezier.lws: 2D Bezier keys whose handles are a third of their spans
// long, so time runs (nearly) evenly along each span and the value is the
// Bezier polygon's at s.
TEST(EnvelopeFromLightWave, Bezier2DCurveFollowsItsHandles) {
  Envelope envelope = envelopeOf({
      withParams(key(0, 0, KeyShape::Bezier2D), 0, 0, 0.22222, 0.64163307824462457),
      withParams(key(0.66666666666666663, 1.924918483918713, KeyShape::Bezier2D), -0.22222,
                 0.012913536517090266, 0.44444, -0.10330829213672213),
      withParams(key(2, -0.52300345897674561, KeyShape::Bezier2D), -0.44444, 0.81596582122534322, 0,
                 0),
  });
  for (std::size_t span = 0; span < 2; ++span) {
    const EnvelopeKey &a = envelope.key(span);
    const EnvelopeKey &b = envelope.key(span + 1);
    std::array<Point2, 4> values{Point2{0, a.value}, Point2{0, a.value + a.params[3]},
                                 Point2{0, b.value + b.params[1]}, Point2{0, b.value}};
    for (double s : {0.1, 0.35, 0.5, 0.8}) {
      double t = a.time + s * (b.time - a.time);
      EXPECT_NEAR(envelope.evaluate(t), deCasteljau(values, s).y, 1e-5) << "t " << t;
    }
  }
}

} // namespace
