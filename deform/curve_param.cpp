// The deformation's curves: span positions, the sequence's interpolations, the effectors' ease.
#include "deform/curve_param.h"

#include <cmath>

#include "deform/curve_components.h"
#include "deform/vec3_math.h"

namespace {

// Turns a frame and a list of keys into one displacement. findSequenceSpan picks the keys around
// the frame, places u in the span's curve and settles the interpolation; spanDisplacement then
// blends the keys' scaled offsets component by component. The formulas read the powers of u that
// setSpan stored, so setSpan has to run before them. A span holds no offsets, so one span can
// serve many points.
const double pi = 3.1415926535898;
const double halfPi = pi / 2.0;

// Shared by both timing ratios: an empty outer interval means no outer slope.
double ratio(double span, double outer) {
  return outer == 0.0 ? 0.0 : span / outer;
}

double easeInPart(double e, double u) {
  // Both shapes run from 0 at u = 0 to 1 at u = 1, so mixing them with plain u keeps the ends
  // fixed. At u = 0.5, e = 1 gives about 0.29 (a slow start) and e = -1 about 0.67 (a fast one).
  // asin needs u within 0..1, which setSpan's clamping provides.
  if (e >= 0.0)
    return e * (std::cos(pi + u * halfPi) + 1.0) + (1.0 - e) * u;
  double m = -e;
  return m * (std::asin(u - 1.0) + halfPi) / halfPi + (1.0 - m) * u;
}

double easeOutPart(double e, double u) {
  if (e >= 0.0)
    return e * (2.0 * std::asin(u) / pi) + (1.0 - e) * u;
  double m = -e;
  return m * std::cos(u * halfPi - halfPi) + (1.0 - m) * u;
}

// The key's offset scaled by its value; the head's offset is zero.
Vec3 keyDisplacement(const MorphKey *head, const Vec3 *keyOffsets, const MorphKey *key) {
  // Positions count from the key after the head, so a search for the head itself runs off the list
  // and yields the zero offset.
  int position = 0;
  const MorphKey *at = head->nextKey();
  while (at && at != key) {
    at = at->nextKey();
    ++position;
  }
  return vec3::scale(at ? keyOffsets[position] : Vec3(), key->value());
}

MorphKey *previousKey(const MorphKey *key) {
  return static_cast<MorphKey *>(key->prevNode());
}

} // namespace

double CurveParam::setSpan(double t1, double t2, double t) {
  double u = 0.0;
  // Testing the ends first keeps the division away from an empty span: t at its frame gives 0, t
  // past it gives 1.
  if (t <= t1)
    u = 0.0;
  else if (t >= t2)
    u = 1.0;
  else if (t2 - t1 != 0.0)
    u = (t - t1) / (t2 - t1);
  if (u != u_) {
    u_ = u;
    u2_ = u * u;
    u3_ = u2_ * u;
  }
  return u_;
}

Vec3 CurveParam::linear(const Vec3 &p1, const Vec3 &p2) const {
  return Vec3(curve::linear(u_, p1.x, p2.x), curve::linear(u_, p1.y, p2.y),
              curve::linear(u_, p1.z, p2.z));
}

Vec3 CurveParam::catmullRom(const Vec3 &p0, const Vec3 &p1, const Vec3 &p2, const Vec3 &p3) const {
  return Vec3(curve::catmullRom(u_, u2_, u3_, p0.x, p1.x, p2.x, p3.x),
              curve::catmullRom(u_, u2_, u3_, p0.y, p1.y, p2.y, p3.y),
              curve::catmullRom(u_, u2_, u3_, p0.z, p1.z, p2.z, p3.z));
}

Vec3 CurveParam::bSpline(const Vec3 &p0, const Vec3 &p1, const Vec3 &p2, const Vec3 &p3) const {
  return Vec3(curve::bSpline(u_, u2_, u3_, p0.x, p1.x, p2.x, p3.x),
              curve::bSpline(u_, u2_, u3_, p0.y, p1.y, p2.y, p3.y),
              curve::bSpline(u_, u2_, u3_, p0.z, p1.z, p2.z, p3.z));
}

TcbWeights CurveParam::tcbWeights(double t0, double t1, double t2, double t3, const Vec3 &tcb1,
                                  const Vec3 &tcb2) const {
  // Each outer tangent share is scaled by the span's part of the two intervals around its key:
  // frames 0, 10, 40 for t0, t1, t2 give a = 30 / 40 = 0.75.
  double a = ratio(t2 - t1, t2 - t0);
  double b = ratio(t2 - t1, t3 - t1);
  double t1In = (1.0 - tcb1.x) * (1.0 + tcb1.y) * (1.0 + tcb1.z);
  double t1Out = (1.0 - tcb1.x) * (1.0 - tcb1.y) * (1.0 - tcb1.z);
  double t2In = (1.0 - tcb2.x) * (1.0 + tcb2.y) * (1.0 - tcb2.z);
  double t2Out = (1.0 - tcb2.x) * (1.0 - tcb2.y) * (1.0 + tcb2.z);
  TcbWeights w;
  w.startIn = a * t1In;
  w.startOut = t1Out;
  w.endIn = t2In;
  w.endOut = b * t2Out;
  // Hermite weights: h1 + h2 is 1 at every u, and h3 and h4 vanish at both ends, so the curve
  // meets p1 and p2 whatever the tangents. At u = 0.5 they are 0.5, 0.5, 0.125 and -0.125.
  w.h1 = 2.0 * u3_ - 3.0 * u2_ + 1.0;
  w.h2 = -2.0 * u3_ + 3.0 * u2_;
  w.h3 = u3_ - 2.0 * u2_ + u_;
  w.h4 = u3_ - u2_;
  return w;
}

Vec3 CurveParam::tcb(const Vec3 &p0, const Vec3 &p1, const Vec3 &p2, const Vec3 &p3,
                     const TcbWeights &w) {
  return Vec3(curve::tcb(w, p0.x, p1.x, p2.x, p3.x), curve::tcb(w, p0.y, p1.y, p2.y, p3.y),
              curve::tcb(w, p0.z, p1.z, p2.z, p3.z));
}

Vec3 CurveParam::tcb(const Vec3 &p0, const Vec3 &p1, const Vec3 &p2, const Vec3 &p3, double t0,
                     double t1, double t2, double t3, const Vec3 &tcb1, const Vec3 &tcb2) const {
  return tcb(p0, p1, p2, p3, tcbWeights(t0, t1, t2, t3, tcb1, tcb2));
}

double CurveParam::ease(double easeIn, double easeOut) const {
  // The ease-in shape fades out as the ease-out shape fades in.
  return (1.0 - u_) * easeInPart(easeIn, u_) + u_ * easeOutPart(easeOut, u_);
}

MorphKey *findSpan(MorphKey *start, double t) {
  if (!start)
    return nullptr;
  MorphKey *k = start;
  if (t >= start->frame()) {
    // The comparison is strict, so a frame exactly on a key belongs to the span ending there: with
    // keys at 0, 10 and 20, t = 10 answers the key at 0.
    while (k->nextKey() && k->nextKey()->frame() < t)
      k = k->nextKey();
  } else {
    while (previousKey(k) && previousKey(k)->frame() > t)
      k = previousKey(k);
  }
  return k;
}

SequenceSpan findSequenceSpan(MorphKey *head, double t, Interpolation code) {
  SequenceSpan span;
  MorphKey *k = findSpan(head, t);
  if (!k)
    return span;
  span.start = k;
  span.end = k->nextKey();
  if (!span.end) {
    span.kind = SequenceSpan::hold;
    return span;
  }
  span.before = previousKey(k);
  // At or before the first key's frame nothing has begun to move, so the kind stays none.
  if (!span.before && k->frame() >= t)
    return span;
  span.after = span.end->nextKey();
  span.kind = SequenceSpan::spline;
  span.t1 = k->frame();
  span.t2 = span.end->frame();
  span.t0 = span.before ? span.before->frame() : span.t1;
  span.t3 = span.after ? span.after->frame() : span.t2;
  span.code = code == Interpolation::PerKey ? span.end->interpolation() : code;
  span.curve.setSpan(span.t1, span.t2, t);
  // The weights depend on u, so they come after setSpan.
  if (span.code == Interpolation::Tcb)
    span.tcb = span.curve.tcbWeights(span.t0, span.t1, span.t2, span.t3, k->tcb(), span.end->tcb());
  return span;
}

Vec3 spanDisplacement(const SequenceSpan &span, const Vec3 keys[4]) {
  if (span.kind == SequenceSpan::none)
    return Vec3();
  const Vec3 &p1 = keys[1];
  if (span.kind == SequenceSpan::hold)
    return p1;
  const Vec3 &p2 = keys[2];
  const Vec3 &p0 = span.before ? keys[0] : p1;
  const Vec3 &p3 = span.after ? keys[3] : p2;
  const CurveParam &curve = span.curve;
  switch (span.code) {
  case Interpolation::Linear:
    return curve.linear(p1, p2);
  case Interpolation::CatmullRom:
    return curve.catmullRom(p0, p1, p2, p3);
  case Interpolation::BSpline:
    return curve.bSpline(p0, p1, p2, p3);
  case Interpolation::Tcb:
    return CurveParam::tcb(p0, p1, p2, p3, span.tcb);
  // Reached when the ending key's own code is PerKey too.
  default:
    return Vec3();
  }
}

Vec3 sequenceDisplacement(MorphKey *head, const Vec3 *keyOffsets, double t, Interpolation code) {
  SequenceSpan span = findSequenceSpan(head, t, code);
  if (span.kind == SequenceSpan::none)
    return Vec3();
  // The order must match the indices spanDisplacement reads.
  const MorphKey *keys[4] = {span.before, span.start, span.end, span.after};
  Vec3 displacements[4];
  for (int i = 0; i < 4; ++i)
    if (keys[i])
      displacements[i] = keyDisplacement(head, keyOffsets, keys[i]);
  return spanDisplacement(span, displacements);
}
