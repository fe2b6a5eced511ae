// The curves of the deformation: a span position u with its square and cube,
// the sequence's interpolation formulas and the effectors' ease shape, the
// search for the span that holds a frame, and the sequence's displacement.
#pragma once

#include "deform/curve_components.h"
#include "model/morph_key.h"
#include "model/vec3.h"

// Short-lived: one per evaluation. Formulas apply to each component alone.
class CurveParam {
public:
  CurveParam() = default;
  virtual ~CurveParam() = default;

  double u() const { return u_; }
  double u2() const { return u2_; }
  double u3() const { return u3_; }

  // u of t in the span t1..t2, held at 0 before it and 1 after it (0 for an
  // empty span); stores u, its square and cube and answers u.
  double setSpan(double t1, double t2, double t);

  Vec3 linear(const Vec3 &p1, const Vec3 &p2) const;
  // Passes through p1 at u = 0 and p2 at u = 1.
  Vec3 catmullRom(const Vec3 &p0, const Vec3 &p1, const Vec3 &p2, const Vec3 &p3) const;
  // Approximates: at u = 0 it gives (p0 + 4 p1 + p2) / 6.
  Vec3 bSpline(const Vec3 &p0, const Vec3 &p1, const Vec3 &p2, const Vec3 &p3) const;
  // Hermite curve with tangents shaped by tension, continuity and bias
  // (tcb1 of the key starting the span, tcb2 of the key ending it). An outer
  // interval of zero length (t2 = t0 or t3 = t1) adds nothing to its tangent.
  Vec3 tcb(const Vec3 &p0, const Vec3 &p1, const Vec3 &p2, const Vec3 &p3, double t0, double t1,
           double t2, double t3, const Vec3 &tcb1, const Vec3 &tcb2) const;
  TcbWeights tcbWeights(double t0, double t1, double t2, double t3, const Vec3 &tcb1,
                        const Vec3 &tcb2) const;
  static Vec3 tcb(const Vec3 &p0, const Vec3 &p1, const Vec3 &p2, const Vec3 &p3,
                  const TcbWeights &weights);
  // 0 at u = 0, 1 at u = 1, u itself when both shapes are 0.
  double ease(double easeIn, double easeOut) const;

private:
  double u3_ = 0.0;
  double u2_ = 0.0;
  double u_ = 0.0;
};

// On a list sorted by frame: the last key whose frame is below t, or start
// when the key after it is already at or beyond t.
MorphKey *findSpan(MorphKey *start, double t);

// The keys around a frame t of the sequence and the curve between them: all
// its displacement at t needs besides the keys' displacements.
struct SequenceSpan {
  // none: no displacement; hold: start's displacement alone (t at or after
  // the last key); spline: the curve through the keys' displacements.
  enum Kind { none, hold, spline };
  Kind kind = none;
  MorphKey *before = nullptr; // may be null
  MorphKey *start = nullptr;
  MorphKey *end = nullptr;
  MorphKey *after = nullptr; // may be null
  Interpolation code = Interpolation::PerKey;
  double t0 = 0.0, t1 = 0.0, t2 = 0.0, t3 = 0.0;
  CurveParam curve;
  TcbWeights tcb; // for Interpolation::Tcb
};

SequenceSpan findSequenceSpan(MorphKey *head, double t, Interpolation code);

// The span's displacement from the displacements of its keys: before, start,
// end and after (the entry of a key the span lacks is not read; start's
// stands in for a missing before, end's for a missing after).
Vec3 spanDisplacement(const SequenceSpan &span, const Vec3 keys[4]);

// The sequence's interpolated displacement at frame t from the keys' offsets
// (keyOffsets in list order, the head excluded) scaled by their values. The
// head counts as a key with no displacement; after the last key its shape
// holds. Code 0 takes the code of the key that ends the span. A delay of the
// whole sequence by s frames is the displacement at t - s.
Vec3 sequenceDisplacement(MorphKey *head, const Vec3 *keyOffsets, double t, Interpolation code);
