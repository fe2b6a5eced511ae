// A slider knob's place on its track, worked out in a type wide enough for
// any range of ints.
#include "panels/slider_position.h"

#include <algorithm>

namespace simhost {

double sliderFraction(int value, int min, int max) {
  if (max <= min)
    return 0.0;
  long long span = (long long)max - min;
  long long from = (long long)std::clamp(value, min, max) - min;
  return double(from) / double(span);
}

} // namespace simhost
