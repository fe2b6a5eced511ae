// A procedural texture of the simulated host: a stack of layers evaluated at a position to a
// colour.
#include "scene/texture.h"

#include <algorithm>
#include <cmath>

namespace simhost {

namespace {

using Color = Texture::Color;
using Position = Texture::Position;

Color patternColor(const Texture::Constant &constant, const Position &) {
  return constant.color;
}

Color patternColor(const Texture::Gradient &gradient, const Position &position) {
  // Clamping keeps the index inside the position. With start 2 and end 4, a coordinate of 3 gives
  // f = 0.5; equal ends are tested first because the division would be by zero.
  double along = position[std::size_t(std::clamp(gradient.axis, 0, 2))];
  double f = gradient.end == gradient.start
                 ? (along < gradient.start ? 0.0 : 1.0)
                 : std::clamp((along - gradient.start) / (gradient.end - gradient.start), 0.0, 1.0);
  Color color;
  for (std::size_t i = 0; i < 3; ++i)
    color[i] = gradient.from[i] + f * (gradient.to[i] - gradient.from[i]);
  return color;
}

// Parity of floor(x): fmod keeps it right for negative cells and for cells
// beyond the range of any integer type.
int cellParity(double x) {
  return std::fmod(std::floor(x), 2.0) == 0.0 ? 0 : 1;
}

Color patternColor(const Texture::Checker &checker, const Position &position) {
  if (!(checker.size > 0))
    return checker.colors[0];
  // Each odd cell flips the colour: size 1 at (0.5, 1.5, -0.5) has cells 0, 1, -1, and two flips
  // give colors[0].
  int parity = 0;
  for (double coordinate : position)
    parity ^= cellParity(coordinate / checker.size);
  return checker.colors[std::size_t(parity)];
}

} // namespace

Texture::Color Texture::evaluate(const Position &position) const {
  Color color{1, 1, 1};
  for (const Layer &layer : layers) {
    Color top = std::visit([&](const auto &pattern) { return patternColor(pattern, position); },
                           layer.pattern);
    double opacity = std::clamp(layer.opacity, 0.0, 1.0);
    for (std::size_t i = 0; i < 3; ++i)
      color[i] = color[i] * (1 - opacity) + top[i] * opacity;
  }
  return color;
}

} // namespace simhost
