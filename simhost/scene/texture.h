// A procedural texture of the simulated host: a stack of layers evaluated at
// a position to a colour.
#pragma once

#include <array>
#include <variant>
#include <vector>

namespace simhost {

using TextureColor = std::array<double, 3>;

struct TextureConstant {
  TextureColor color{1, 1, 1};
};

// Blends from `from` at position[axis] = start to `to` at end, held beyond.
// When end equals start the blend is a step: `to` from start on.
struct TextureGradient {
  int axis = 0; // 0 x, 1 y, 2 z
  double start = 0;
  double end = 1;
  TextureColor from{0, 0, 0};
  TextureColor to{1, 1, 1};
};

// Cubes of edge `size` alternating between the two colours; the cell just
// above the origin on every axis is colors[0]. A size that is not positive
// gives colors[0] everywhere.
struct TextureChecker {
  double size = 1;
  std::array<TextureColor, 2> colors{TextureColor{0, 0, 0}, TextureColor{1, 1, 1}};
};

struct TextureLayer {
  std::variant<TextureConstant, TextureGradient, TextureChecker> pattern;
  // Share of the layer over what lies below, clamped to [0, 1].
  double opacity = 1;
};

struct Texture {
  using Color = TextureColor;
  using Position = std::array<double, 3>;
  using Constant = TextureConstant;
  using Gradient = TextureGradient;
  using Checker = TextureChecker;
  using Layer = TextureLayer;

  std::vector<Layer> layers;

  // White, with each layer laid over it in turn.
  Color evaluate(const Position &position) const;
};

} // namespace simhost
