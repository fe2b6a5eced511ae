// Reduces a sampled curve to the few samples a linear spline needs to stay
// within a tolerance of every sample.
#pragma once

#include <cstddef>
#include <vector>

namespace simhost {

// The indices of the samples kept, in order, always the first and the last.
// The spline through the kept samples (their own times and values) differs
// from every sample by at most `tolerance`. Samples flagged in `keep` are
// always kept. Times must increase strictly; a tolerance of 0 or less
// keeps every sample.
std::vector<std::size_t> fitLinearSpline(const std::vector<double> &times,
                                         const std::vector<double> &values, double tolerance,
                                         const std::vector<bool> &keep = {});

} // namespace simhost
