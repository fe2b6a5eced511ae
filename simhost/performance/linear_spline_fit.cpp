// A greedy linear-spline fit: each span runs from a kept sample as far as a
// straight line to a later sample stays within the tolerance of every
// sample between. The slopes that pass within the tolerance of the samples
// seen so far form a window that only narrows, so one pass per span finds
// its end.
#include "performance/linear_spline_fit.h"

#include <algorithm>
#include <limits>

namespace simhost {

namespace {

// The last sample a span from `anchor` may end at.
std::size_t spanEnd(const std::vector<double> &times, const std::vector<double> &values,
                    double tolerance, const std::vector<bool> &keep, std::size_t anchor) {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  std::size_t end = anchor + 1;
  for (std::size_t j = anchor + 1; j < times.size(); ++j) {
    double dt = times[j] - times[anchor];
    double slope = (values[j] - values[anchor]) / dt;
    if (slope >= low && slope <= high)
      end = j;
    if (j < keep.size() && keep[j])
      break;
    low = std::max(low, (values[j] - tolerance - values[anchor]) / dt);
    high = std::min(high, (values[j] + tolerance - values[anchor]) / dt);
    if (low > high)
      break;
  }
  return end;
}

} // namespace

std::vector<std::size_t> fitLinearSpline(const std::vector<double> &times,
                                         const std::vector<double> &values, double tolerance,
                                         const std::vector<bool> &keep) {
  std::vector<std::size_t> kept;
  std::size_t count = std::min(times.size(), values.size());
  if (count == 0)
    return kept;
  kept.push_back(0);
  if (tolerance <= 0.0) {
    for (std::size_t i = 1; i < count; ++i)
      kept.push_back(i);
    return kept;
  }
  std::vector<double> t(times.begin(), times.begin() + long(count));
  std::vector<double> v(values.begin(), values.begin() + long(count));
  for (std::size_t anchor = 0; anchor + 1 < count;) {
    anchor = spanEnd(t, v, tolerance, keep, anchor);
    kept.push_back(anchor);
  }
  return kept;
}

} // namespace simhost
