// The tolerance reduction, checked by evaluating the kept samples as a
// linear spline independently and comparing it with every sample.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "io/capture_take.h"
#include "performance/linear_spline_fit.h"
#include "test_paths.h"

namespace {

using simhost::fitLinearSpline;

// The largest distance between a sample and the spline through the kept ones.
double worstError(const std::vector<double> &t, const std::vector<double> &v,
                  const std::vector<std::size_t> &kept) {
  double worst = 0.0;
  std::size_t span = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    while (span + 2 < kept.size() && t[kept[span + 1]] < t[i])
      ++span;
    std::size_t a = kept[span], b = kept[std::min(span + 1, kept.size() - 1)];
    double fitted = a == b ? v[a] : v[a] + (v[b] - v[a]) * (t[i] - t[a]) / (t[b] - t[a]);
    worst = std::max(worst, std::fabs(fitted - v[i]));
  }
  return worst;
}

TEST(LinearSplineFit, StaysWithinTheToleranceOfEverySampleWithFewKeys) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.002);
  std::vector<double> t, v;
  for (int i = 0; i < 4000; ++i) { // a 60 fps take, irregular by up to a third of a frame
    t.push_back(i / 60.0 + (i % 3) * 0.005);
    v.push_back(0.5 + 0.4 * std::sin(t.back() * 2.0) + noise(random));
  }
  for (double tolerance : {0.001, 0.005, 0.02}) {
    SCOPED_TRACE(tolerance);
    std::vector<std::size_t> kept = fitLinearSpline(t, v, tolerance);
    EXPECT_EQ(kept.front(), 0u);
    EXPECT_EQ(kept.back(), t.size() - 1);
    EXPECT_LE(worstError(t, v, kept), tolerance * (1 + 1e-12));
    if (tolerance >= 0.005) {
      EXPECT_LT(kept.size(), t.size() / 4);
    }
  }
}

TEST(LinearSplineFit, StraightPiecesKeepOnlyTheirCornersAndFlaggedSamplesStay) {
  std::vector<double> t, v;
  for (int i = 0; i <= 20; ++i) {
    t.push_back(i);
    v.push_back(i <= 10 ? i * 0.1 : 1.0 - (i - 10) * 0.05); // a rise and a slower fall
  }
  EXPECT_EQ(fitLinearSpline(t, v, 1e-6), (std::vector<std::size_t>{0, 10, 20}));
  std::vector<bool> keep(t.size(), false);
  keep[4] = true;
  EXPECT_EQ(fitLinearSpline(t, v, 1e-6, keep), (std::vector<std::size_t>{0, 4, 10, 20}));
  // No tolerance keeps every sample; one sample is its own curve.
  EXPECT_EQ(fitLinearSpline(t, v, 0.0).size(), t.size());
  EXPECT_EQ(fitLinearSpline({1.0}, {0.5}, 0.01), std::vector<std::size_t>{0});
  EXPECT_TRUE(fitLinearSpline({}, {}, 0.01).empty());
}

TEST(LinearSplineFit, ThePublicTakeBecomesFarFewerKeysWithinTheTolerance) {
  std::string path = testing_paths::testdata("capture/livelinkface_MySlate_3.csv");
  if (path.empty())
    GTEST_SKIP() << "test data not found";
  simhost::CaptureTake take = simhost::readCaptureTake(path, {});
  std::size_t rows = 0, keys = 0;
  for (const auto &channel : take.channels) {
    std::vector<std::size_t> kept = fitLinearSpline(channel.times, channel.values, 0.005);
    EXPECT_LE(worstError(channel.times, channel.values, kept), 0.005 * (1 + 1e-12)) << channel.name;
    rows += channel.times.size();
    keys += kept.size();
  }
  EXPECT_LT(keys * 4, rows);
}

} // namespace
