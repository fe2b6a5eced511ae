// Keeps a shape parameter (tension, continuity, bias, ease) within [-1, 1].
#pragma once

inline double clampUnit(double value) {
  if (value > 1.0)
    return 1.0;
  if (value < -1.0)
    return -1.0;
  return value;
}
