// Component-wise arithmetic on Vec3 for the deformation's formulas.
#pragma once

#include "model/vec3.h"

namespace vec3 {

inline Vec3 add(const Vec3 &p, const Vec3 &q) {
  return Vec3(p.x + q.x, p.y + q.y, p.z + q.z);
}

inline Vec3 subtract(const Vec3 &p, const Vec3 &q) {
  return Vec3(p.x - q.x, p.y - q.y, p.z - q.z);
}

inline Vec3 scale(const Vec3 &p, double f) {
  return Vec3(p.x * f, p.y * f, p.z * f);
}

// a p + b q
inline Vec3 combine(double a, const Vec3 &p, double b, const Vec3 &q) {
  return Vec3(a * p.x + b * q.x, a * p.y + b * q.y, a * p.z + b * q.z);
}

inline bool isZero(const Vec3 &p) {
  return p.x == 0.0 && p.y == 0.0 && p.z == 0.0;
}

} // namespace vec3
