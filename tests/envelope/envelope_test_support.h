// Small builders and reference curves for the envelope tests. The references
// use other arithmetic than the host code: de Casteljau's construction for
// Bezier curves, and a Hermite span rewritten as its Bezier control polygon.
#pragma once

#include <array>
#include <initializer_list>

#include "scene/envelope.h"

namespace envelope_test {

using simhost::Envelope;
using simhost::EnvelopeKey;
using simhost::KeyShape;

inline EnvelopeKey key(double time, double value, KeyShape shape = KeyShape::TCB) {
  EnvelopeKey k;
  k.time = time;
  k.value = value;
  k.shape = shape;
  return k;
}

inline EnvelopeKey withParams(EnvelopeKey k, double p0, double p1, double p2, double p3) {
  k.params = {p0, p1, p2, p3};
  return k;
}

inline EnvelopeKey withTcb(EnvelopeKey k, double tension, double continuity, double bias) {
  k.tension = tension;
  k.continuity = continuity;
  k.bias = bias;
  return k;
}

inline Envelope envelopeOf(std::initializer_list<EnvelopeKey> keys) {
  Envelope envelope;
  for (const EnvelopeKey &k : keys)
    envelope.addKey(k);
  return envelope;
}

struct Point2 {
  double x;
  double y;
};

inline Point2 lerp(Point2 a, Point2 b, double u) {
  return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
}

inline Point2 deCasteljau(const std::array<Point2, 4> &p, double u) {
  Point2 ab = lerp(p[0], p[1], u), bc = lerp(p[1], p[2], u), cd = lerp(p[2], p[3], u);
  return lerp(lerp(ab, bc, u), lerp(bc, cd, u), u);
}

// The cubic Hermite span from v0 to v1 with per-span tangents out0 and in1,
// at s in [0, 1]: the same cubic as the Bezier polygon v0, v0 + out0/3,
// v1 - in1/3, v1.
inline double hermiteSpan(double v0, double v1, double out0, double in1, double s) {
  return deCasteljau(
             {Point2{0, v0}, Point2{0, v0 + out0 / 3}, Point2{0, v1 - in1 / 3}, Point2{0, v1}}, s)
      .y;
}

} // namespace envelope_test
