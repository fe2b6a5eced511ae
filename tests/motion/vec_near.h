// Comparing vectors of doubles with a tolerance, naming the component that differs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "scene/motion.h"

inline testing::AssertionResult vecNear(const simhost::Vec3d &actual,
                                        const simhost::Vec3d &expected, double tolerance = 1e-12) {
  // Writing the test as "not within" also makes a NaN component fail, since comparisons with NaN
  // are false. A difference equal to the tolerance passes, and the first component outside it ends
  // the check.
  for (int i = 0; i < 3; ++i)
    if (!(std::abs(actual[i] - expected[i]) <= tolerance))
      return testing::AssertionFailure()
             << "component " << i << ": got (" << actual[0] << ", " << actual[1] << ", "
             << actual[2] << "), want (" << expected[0] << ", " << expected[1] << ", "
             << expected[2] << ")";
  return testing::AssertionSuccess();
}

constexpr double kQuarter = 1.5707963267948966; // 90 degrees
