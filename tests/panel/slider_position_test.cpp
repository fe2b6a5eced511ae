// A slider's knob position for ranges a saved state may hold, the widest
// ints included, checked against fractions worked out by hand.
#include <gtest/gtest.h>

#include <climits>

#include "panels/slider_position.h"

namespace {

TEST(SliderPosition, AnyRangeOfIntsGivesAPlaceFromZeroToOne) {
  struct Case {
    int value, min, max;
    double fraction;
  } cases[] = {
      {50, 0, 100, 0.5},
      {-5, 0, 100, 0.0},  // below the range: at its start
      {250, 0, 100, 1.0}, // beyond it: at its end
      {7, 7, 7, 0.0},     // an empty range
      {3, 10, -10, 0.0},  // upside down
      {81, INT_MIN, INT_MAX, (81.0 + 2147483648.0) / 4294967295.0},
      {INT_MAX, INT_MIN, INT_MAX, 1.0},
      {INT_MIN, INT_MIN, 0, 0.0},
      {0, INT_MIN, 0, 1.0},
      {-1073741824, INT_MIN, 0, 0.5},
  };
  for (const Case &c : cases)
    EXPECT_DOUBLE_EQ(simhost::sliderFraction(c.value, c.min, c.max), c.fraction)
        << c.value << " in " << c.min << " .. " << c.max;
}

} // namespace
