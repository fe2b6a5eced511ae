// A vertex map answers the same whether its points came in order (when it
// keeps no indexes) or not, and across the change from one to the other.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "scene/mesh.h"

namespace {

using simhost::VertexMap;
using testing::ElementsAreArray;

struct Step {
  std::size_t point;
  float value;
};

// Each case: the values set, one after another (a later one replaces).
TEST(VertexMap, AnswersAsTheValuesSetWhateverTheirOrder) {
  std::vector<std::vector<Step>> cases = {
      {{0, 1}, {1, 2}, {2, 3}},         // in order
      {{0, 1}, {1, 2}, {0, 5}},         // in order, then a value replaced
      {{0, 1}, {1, 2}, {4, 3}, {2, 6}}, // a gap
      {{3, 1}, {0, 2}, {1, 3}},         // out of order from the start
      {{0, 1}, {1, 2}, {9, 7}},         // past the mesh's points
  };
  for (const auto &steps : cases) {
    VertexMap map(simhost::mapType("MORF"), "m", 3, 5);
    std::map<std::size_t, float> expected;
    std::vector<std::uint32_t> firstSet;
    for (const Step &step : steps) {
      float values[3] = {step.value, -step.value, 2 * step.value};
      map.set(step.point, values);
      if (expected.emplace(step.point, step.value).second)
        firstSet.push_back(std::uint32_t(step.point));
      expected[step.point] = step.value;
    }
    for (std::size_t point = 0; point < 11; ++point) {
      const float *got = map.get(point);
      auto want = expected.find(point);
      ASSERT_EQ(got != nullptr, want != expected.end()) << "point " << point;
      if (got) {
        EXPECT_EQ(got[0] + got[1] + got[2], 2 * want->second) << "point " << point;
      }
    }
    EXPECT_EQ(map.entryCount(), expected.size());
    EXPECT_THAT(map.points(), ElementsAreArray(firstSet));
  }
}

// Ranges append in order while they follow on, and fall back to the indexes
// when one does not.
TEST(VertexMap, RangesInAndOutOfOrder) {
  VertexMap map(simhost::mapType("MORF"), "m", 1, 8);
  float a[3] = {1, 2, 3}, b[2] = {4, 5}, c[2] = {6, 7};
  map.setRange(0, 3, a);
  EXPECT_THAT(map.points(), ElementsAreArray({0u, 1u, 2u}));
  map.setRange(3, 2, b);
  map.setRange(6, 2, c);
  EXPECT_THAT(map.points(), ElementsAreArray({0u, 1u, 2u, 3u, 4u, 6u, 7u}));
  EXPECT_EQ(map.get(5), nullptr);
  EXPECT_EQ(*map.get(4), 5);
  EXPECT_EQ(*map.get(7), 7);
  EXPECT_EQ(map.entryValues()[6], 7);
}

} // namespace
