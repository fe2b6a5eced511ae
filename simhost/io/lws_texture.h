// A texture saved into a plug-in's block in a LightWave scene: a
// "{ Texture" block with one line per layer, bottom layer first:
//   Constant r g b opacity
//   Gradient axis start end r g b r g b opacity      (axis 0 x, 1 y, 2 z)
//   Checker size r g b r g b opacity
// [unsure] The host's own texture data in a scene is far richer and was not
// inspected; this layout carries the simulated host's procedural layers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "scene/texture.h"

namespace simhost {

class AsciiStateWriter;

void writeTextureBlock(AsciiStateWriter &writer, const Texture &texture);

struct TextureParse {
  std::optional<Texture> texture;
  std::string problem;
  std::size_t problemLine = 0;
};

// Parses the block whose "{ Texture" line is lines[index]; on success index
// moves past its "}".
TextureParse parseTextureBlock(const std::vector<std::string> &lines, std::size_t &index);

} // namespace simhost
