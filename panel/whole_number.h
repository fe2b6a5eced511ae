// Panel fields show whole numbers; record values are truncated toward zero.
// Values beyond an int's range (or not numbers) are pinned so that a
// hostile saved block cannot make the conversion undefined.
#pragma once

#include <cmath>

inline int truncateToInt(double value) {
  if (!(value == value))
    return 0;
  if (value >= 2147483647.0)
    return 2147483647;
  if (value <= -2147483648.0)
    return -2147483647 - 1;
  return static_cast<int>(value);
}

// A percentage typed as a whole number is kept as the fraction nearest it (29 as 0.29) and saved
// as a float (70 as 0.699999988), and times 100 either lies a rounding error below the number
// typed. Such a percentage shows as that number; any other is truncated toward zero (28.6 as 28).
inline int percentOf(double fraction) {
  // Four steps of a float's 24-bit mantissa, relative to the percentage.
  const double roundingError = 1.0 / (1 << 22);
  double percent = fraction * 100.0;
  double nearest = std::round(percent);
  if (std::fabs(percent - nearest) <= std::fabs(percent) * roundingError)
    percent = nearest;
  return truncateToInt(percent);
}
