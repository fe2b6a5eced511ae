// Interpolation inside one span of an envelope: the tangents at its two keys and the value between
// them.
#include "scene/envelope_span.h"

#include <cmath>

namespace simhost {

namespace {

// A 2D Bezier handle this short in time counts as this long, so that a
// vertical handle gives a steep but finite tangent.
constexpr double kShortestHandle = 1e-5;

double handleTime(double dt) {
  return std::fabs(dt) < kShortestHandle ? kShortestHandle : dt;
}

double duration(const EnvelopeSpan &span) {
  return span.to.time - span.from.time;
}
double rise(const EnvelopeSpan &span) {
  return span.to.value - span.from.value;
}

double hermite(double s, double v0, double v1, double out0, double in1) {
  double s2 = s * s;
  double s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * v0 + (-2 * s3 + 3 * s2) * v1 + (s3 - 2 * s2 + s) * out0 +
         (s3 - s2) * in1;
}

struct Point2 {
  double time;
  double value;
};

double cubic(double u, double p0, double p1, double p2, double p3) {
  double w = 1 - u;
  return w * w * w * p0 + 3 * w * w * u * p1 + 3 * w * u * u * p2 + u * u * u * p3;
}

// Value of the Bezier curve p[0..3] where its time coordinate equals t; the
// time coordinate runs from t0 < t to t1 > t, so bisection brackets a root.
double bezierValueAtTime(const std::array<Point2, 4> &p, double t) {
  double lo = 0.0;
  double hi = 1.0;
  // Each pass halves the bracket, so 60 passes bring it to about 1e-18, finer than a double can
  // resolve near 1.
  for (int step = 0; step < 60; ++step) {
    double mid = 0.5 * (lo + hi);
    if (cubic(mid, p[0].time, p[1].time, p[2].time, p[3].time) < t)
      lo = mid;
    else
      hi = mid;
  }
  double u = 0.5 * (lo + hi);
  return cubic(u, p[0].value, p[1].value, p[2].value, p[3].value);
}

double bezier2dValue(const EnvelopeSpan &span, double t) {
  const EnvelopeKey &k0 = span.from;
  const EnvelopeKey &k1 = span.to;
  Point2 first{k0.time, k0.value};
  Point2 last{k1.time, k1.value};
  Point2 inHandle{k1.time + k1.params[0], k1.value + k1.params[1]};
  // A cubic Bezier leaves its first point at three times the offset of its first handle, so a
  // third of the tangent at a third of the duration reproduces it: over 3 s with tangent 6 the
  // handle sits 1 s later and 2 units higher.
  Point2 outHandle =
      k0.shape == KeyShape::Bezier2D
          ? Point2{k0.time + k0.params[2], k0.value + k0.params[3]}
          : Point2{k0.time + duration(span) / 3, k0.value + outgoingTangent(span) / 3};
  return bezierValueAtTime({first, outHandle, inHandle, last}, t);
}

} // namespace

double outgoingTangent(const EnvelopeSpan &span) {
  const EnvelopeKey &k0 = span.from;
  // Without a key before, the slope behind k0 is taken as zero and the span is
  // not scaled against a longer neighbourhood.
  double behind = span.before ? k0.value - span.before->value : 0.0;
  double scale = span.before ? duration(span) / (span.to.time - span.before->time) : 1.0;
  switch (k0.shape) {
  case KeyShape::Stepped:
    return 0.0;
  case KeyShape::Linear:
    return scale * (behind + rise(span));
  case KeyShape::Hermite:
  case KeyShape::Bezier:
    return scale * k0.params[1];
  case KeyShape::Bezier2D:
    return k0.params[3] * duration(span) / handleTime(k0.params[2]);
  case KeyShape::TCB:
  default:
    break;
  }
  // With tension, continuity and bias at zero both weights are 1, which equals the linear case
  // above. Keys at times 0, 1, 3 with values 0, 2, 6 give the span from 1 to 3 a scale of 2/3 and
  // a tangent of 2/3 · (2 + 4) = 4.
  double a = (1 - k0.tension) * (1 + k0.continuity) * (1 + k0.bias);
  double b = (1 - k0.tension) * (1 - k0.continuity) * (1 - k0.bias);
  return scale * (a * behind + b * rise(span));
}

double incomingTangent(const EnvelopeSpan &span) {
  const EnvelopeKey &k1 = span.to;
  double ahead = span.after ? span.after->value - k1.value : 0.0;
  double scale = span.after ? duration(span) / (span.after->time - span.from.time) : 1.0;
  switch (k1.shape) {
  case KeyShape::Stepped:
    return 0.0;
  case KeyShape::Linear:
    return scale * (ahead + rise(span));
  case KeyShape::Hermite:
  case KeyShape::Bezier:
    return scale * k1.params[0];
  case KeyShape::Bezier2D:
    return k1.params[1] * duration(span) / handleTime(k1.params[0]);
  case KeyShape::TCB:
  default:
    break;
  }
  // The continuity signs are swapped against outgoingTangent, so a nonzero continuity can make the
  // slope break at the key.
  double a = (1 - k1.tension) * (1 - k1.continuity) * (1 + k1.bias);
  double b = (1 - k1.tension) * (1 + k1.continuity) * (1 - k1.bias);
  return scale * (b * ahead + a * rise(span));
}

double spanValue(const EnvelopeSpan &span, double t) {
  double s = (t - span.from.time) / duration(span);
  switch (span.to.shape) {
  case KeyShape::Stepped:
    return span.from.value;
  case KeyShape::Linear:
    return span.from.value + s * rise(span);
  case KeyShape::Bezier2D:
    return bezier2dValue(span, t);
  case KeyShape::TCB:
  case KeyShape::Hermite:
  case KeyShape::Bezier:
  default:
    return hermite(s, span.from.value, span.to.value, outgoingTangent(span), incomingTangent(span));
  }
}

} // namespace simhost
