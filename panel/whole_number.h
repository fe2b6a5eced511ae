// Panel fields show whole numbers; record values are truncated toward zero.
// Values beyond an int's range (or not numbers) are pinned so that a
// hostile saved block cannot make the conversion undefined.
#pragma once

inline int truncateToInt(double value) {
  if (!(value == value))
    return 0;
  if (value >= 2147483647.0)
    return 2147483647;
  if (value <= -2147483648.0)
    return -2147483647 - 1;
  return static_cast<int>(value);
}

inline int percentOf(double fraction) {
  return truncateToInt(fraction * 100.0);
}
