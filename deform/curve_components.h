// The sequence's interpolation formulas on one component. The curves act on
// each component alone, so the Vec3 forms and the loops over a block of
// points both call these: one set of operations in one order, the same bits.
#pragma once

// The factors of a TCB span's curve that do not depend on the keys'
// displacements: the tangents' shares and the Hermite weights at u.
struct TcbWeights {
  double startIn = 0.0, startOut = 0.0, endIn = 0.0, endOut = 0.0;
  double h1 = 0.0, h2 = 0.0, h3 = 0.0, h4 = 0.0;
};

namespace curve {

// a p0 + b p1 + c p2 + d p3, summed in pairs
inline double weighted(double a, double p0, double b, double p1, double c, double p2, double d,
                       double p3) {
  return (a * p0 + b * p1) + (c * p2 + d * p3);
}

inline double linear(double u, double p1, double p2) {
  return p1 + (p2 - p1) * u;
}

inline double catmullRom(double u, double u2, double u3, double p0, double p1, double p2,
                         double p3) {
  double cubic = weighted(-0.5, p0, 1.5, p1, -1.5, p2, 0.5, p3);
  double square = weighted(1.0, p0, -2.5, p1, 2.0, p2, -0.5, p3);
  double slope = -0.5 * p0 + 0.5 * p2;
  return weighted(u3, cubic, u2, square, u, slope, 1.0, p1);
}

inline double bSpline(double u, double u2, double u3, double p0, double p1, double p2, double p3) {
  double cubic = weighted(-1.0, p0, 3.0, p1, -3.0, p2, 1.0, p3);
  double square = weighted(3.0, p0, -6.0, p1, 3.0, p2, 0.0, p3);
  double slope = -3.0 * p0 + 3.0 * p2;
  double base = weighted(1.0, p0, 4.0, p1, 1.0, p2, 0.0, p3);
  return weighted(u3, cubic, u2, square, u, slope, 1.0, base) * (1.0 / 6.0);
}

inline double tcb(const TcbWeights &w, double p0, double p1, double p2, double p3) {
  double inside = p2 - p1;
  double m1 = w.startIn * (p1 - p0) + w.startOut * inside;
  double m2 = w.endIn * inside + w.endOut * (p3 - p2);
  return weighted(w.h1, p1, w.h2, p2, w.h3, m1, w.h4, m2);
}

} // namespace curve
