// Texture evaluation: layers laid over white with their opacity.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/texture.h"

namespace {

using simhost::Texture;
using Color = Texture::Color;

constexpr double kTight = 1e-12;

MATCHER_P(ColorNear, expected, "") {
  for (std::size_t i = 0; i < 3; ++i)
    if (std::abs(arg[i] - expected[i]) > kTight)
      return false;
  return true;
}

Texture::Layer layer(decltype(Texture::Layer::pattern) pattern, double opacity = 1) {
  return {std::move(pattern), opacity};
}

Texture textureOf(std::vector<Texture::Layer> layers) {
  return Texture{std::move(layers)};
}

TEST(Texture, WithoutLayersIsWhite) {
  EXPECT_EQ(Texture{}.evaluate({3, -4, 5}), (Color{1, 1, 1}));
}

TEST(Texture, LayerCoversWhiteByItsOpacity) {
  Texture::Constant blue{{0.2, 0.4, 0.6}};
  EXPECT_THAT(textureOf({layer(blue)}).evaluate({0, 0, 0}), ColorNear(Color{0.2, 0.4, 0.6}));
  // 0.75 of white plus 0.25 of the layer.
  EXPECT_THAT(textureOf({layer(blue, 0.25)}).evaluate({0, 0, 0}), ColorNear(Color{0.8, 0.85, 0.9}));
  EXPECT_THAT(textureOf({layer(blue, 0)}).evaluate({0, 0, 0}), ColorNear(Color{1, 1, 1}));
}

TEST(Texture, OpacityOutsideZeroToOneIsClamped) {
  Texture::Constant grey{{0.5, 0.5, 0.5}};
  EXPECT_THAT(textureOf({layer(grey, 2)}).evaluate({0, 0, 0}), ColorNear(Color{0.5, 0.5, 0.5}));
  EXPECT_THAT(textureOf({layer(grey, -1)}).evaluate({0, 0, 0}), ColorNear(Color{1, 1, 1}));
}

// Black at half over white gives grey; red at half over that gives
// (0.5 + 1) / 2 = 0.75 and 0.5 / 2 = 0.25. The other order ends redder.
TEST(Texture, LayersApplyInOrder) {
  auto black = layer(Texture::Constant{{0, 0, 0}}, 0.5);
  auto red = layer(Texture::Constant{{1, 0, 0}}, 0.5);
  EXPECT_THAT(textureOf({black, red}).evaluate({0, 0, 0}), ColorNear(Color{0.75, 0.25, 0.25}));
  EXPECT_THAT(textureOf({red, black}).evaluate({0, 0, 0}), ColorNear(Color{0.5, 0.25, 0.25}));
}

struct GradientCase {
  double start, end, y, expectedF;
};

class GradientAlongY : public testing::TestWithParam<GradientCase> {};

// From (0, 0, 0) to (1, 0.5, 0): the colour is (f, f / 2, 0). Only the chosen
// axis matters, so x and z are set to values that would change the result.
TEST_P(GradientAlongY, BlendsByClampedPosition) {
  const GradientCase &c = GetParam();
  Texture::Gradient gradient{1, c.start, c.end, {0, 0, 0}, {1, 0.5, 0}};
  double f = c.expectedF;
  EXPECT_THAT(textureOf({layer(gradient)}).evaluate({-100, c.y, 100}),
              ColorNear(Color{f, f / 2, 0}));
}

INSTANTIATE_TEST_SUITE_P(Texture, GradientAlongY,
                         testing::Values(GradientCase{1, 3, 0, 0},   // before start
                                         GradientCase{1, 3, 2, 0.5}, // halfway
                                         GradientCase{1, 3, 2.5, 0.75}, GradientCase{1, 3, 9, 1},
                                         // end below start runs backwards
                                         GradientCase{3, 1, 2.5, 0.25},
                                         // end at start: a step at start
                                         GradientCase{1, 1, 0.999, 0}, GradientCase{1, 1, 1, 1},
                                         GradientCase{1, 1, 5, 1}));

struct CheckerCase {
  std::array<double, 3> position;
  int expectedColor;
};

class CheckerCells : public testing::TestWithParam<CheckerCase> {};

// Size 0.5: the cell index on each axis is floor(coordinate / 0.5), and the
// colour is the parity of their sum, also for negative cells.
TEST_P(CheckerCells, AlternateAcrossTheOrigin) {
  const Color colors[2] = {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}};
  Texture::Checker checker{0.5, {colors[0], colors[1]}};
  EXPECT_THAT(textureOf({layer(checker)}).evaluate(GetParam().position),
              ColorNear(colors[GetParam().expectedColor]));
}

INSTANTIATE_TEST_SUITE_P(Texture, CheckerCells,
                         testing::Values(CheckerCase{{0.1, 0.1, 0.1}, 0},    // cells 0 0 0
                                         CheckerCase{{0.6, 0.1, 0.1}, 1},    // 1 0 0
                                         CheckerCase{{0.6, 0.6, 0.1}, 0},    // 1 1 0
                                         CheckerCase{{0.6, 0.6, 0.6}, 1},    // 1 1 1
                                         CheckerCase{{-0.1, 0.1, 0.1}, 1},   // -1 0 0
                                         CheckerCase{{-0.6, 0.1, 0.1}, 0},   // -2 0 0
                                         CheckerCase{{-0.1, -0.1, -0.1}, 1}, // -1 -1 -1
                                         CheckerCase{{-1.1, 0.2, 0.2}, 1},   // -3 0 0
                                         CheckerCase{{0.5, 0, 0},
                                                     1}, // a boundary belongs to the cell above
                                         CheckerCase{{-0.5, 0, 0}, 1}, // -1 0 0
                                         // cells beyond 32-bit range: 2^40 and 2^40 + 1
                                         CheckerCase{{0.5 * 1099511627776.0 + 0.1, 0, 0}, 0},
                                         CheckerCase{{0.5 * 1099511627777.0 + 0.1, 0, 0}, 1}));

TEST(Texture, CheckerWithoutPositiveSizeIsTheFirstColour) {
  for (double size : {0.0, -2.0}) {
    Texture::Checker checker{size, {Color{0.1, 0.2, 0.3}, Color{1, 1, 1}}};
    for (double x : {-1.3, 0.0, 0.7})
      EXPECT_THAT(textureOf({layer(checker)}).evaluate({x, 0.2, 5}),
                  ColorNear(Color{0.1, 0.2, 0.3}))
          << "size " << size << " x " << x;
  }
}

} // namespace
