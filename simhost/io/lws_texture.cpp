// A texture saved into a plug-in's block in a LightWave scene.
#include "io/lws_texture.h"

#include <cmath>

#include "io/lws_envelope.h"
#include "io/lws_state_writer.h"
#include "io/lws_words.h"

namespace simhost {

namespace {

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) inside
// `"\"" + std::string(word) + "\""`.
std::string quotedWord(std::string_view word) {
  std::string quoted = "\"";
  quoted += word;
  quoted += '"';
  return quoted;
}

void append(std::vector<double> &numbers, const TextureColor &color) {
  numbers.insert(numbers.end(), color.begin(), color.end());
}

// One layer reduced to what its line holds. The token points at a string literal, so nobody owns
// or frees it.
struct LayerLine {
  const char *token;
  std::vector<double> numbers;
};

// The order of the numbers must match the indexes parseLayer reads. A gradient on axis 1 from 0 to
// 2 gives 1, 0, 2, then the two colors, then the opacity: 3 + 6 + 1 = 10 numbers, the count
// parseLayer asks for.
LayerLine layerLine(const TextureLayer &layer) {
  LayerLine line;
  if (const auto *constant = std::get_if<TextureConstant>(&layer.pattern)) {
    line.token = "Constant";
    append(line.numbers, constant->color);
  } else if (const auto *gradient = std::get_if<TextureGradient>(&layer.pattern)) {
    line.token = "Gradient";
    line.numbers = {double(gradient->axis), gradient->start, gradient->end};
    append(line.numbers, gradient->from);
    append(line.numbers, gradient->to);
  } else {
    // std::get throws when the variant holds another kind, so a new pattern needs its own branch
    // before this one.
    const auto &checker = std::get<TextureChecker>(layer.pattern);
    line.token = "Checker";
    line.numbers = {checker.size};
    append(line.numbers, checker.colors[0]);
    append(line.numbers, checker.colors[1]);
  }
  line.numbers.push_back(layer.opacity);
  return line;
}

// There is no bounds check here; parseLayer compares the count before it calls this, which keeps
// at + 2 inside the vector.
TextureColor colorAt(const std::vector<double> &n, std::size_t at) {
  return {n[at], n[at + 1], n[at + 2]};
}

// The layer a line describes, or nothing when the line is not one.
std::optional<TextureLayer> parseLayer(std::string_view token, const std::vector<double> &n,
                                       std::string &problem) {
  TextureLayer layer;
  // Any token but the first two counts as a Checker (1 + 6 + 1 numbers), so the caller has to
  // refuse unknown tokens beforehand.
  std::size_t expected = token == "Constant" ? 4 : token == "Gradient" ? 10 : 8;
  if (n.size() != expected) {
    problem = "a " + std::string(token) + " layer needs " + std::to_string(expected) + " numbers";
    return std::nullopt;
  }
  if (token == "Constant") {
    layer.pattern = TextureConstant{colorAt(n, 0)};
  } else if (token == "Gradient") {
    // Compared as doubles before the cast to int, so that 1.5 is refused rather than cut down to
    // 1.
    if (n[0] != 0 && n[0] != 1 && n[0] != 2) {
      problem = "a gradient's axis must be 0, 1 or 2";
      return std::nullopt;
    }
    layer.pattern = TextureGradient{int(n[0]), n[1], n[2], colorAt(n, 3), colorAt(n, 6)};
  } else {
    layer.pattern = TextureChecker{n[0], {colorAt(n, 1), colorAt(n, 4)}};
  }
  layer.opacity = n.back();
  return layer;
}

} // namespace

// The outer block is no leaf, so each layer's leaf block gets a line of its own inside it. A
// texture without layers gives an empty block, which parses back to a texture without layers.
void writeTextureBlock(AsciiStateWriter &writer, const Texture &texture) {
  writer.beginBlock("Texture", false);
  for (const TextureLayer &layer : texture.layers) {
    LayerLine line = layerLine(layer);
    writer.beginBlock(line.token, true);
    writer.writeDoubles(line.numbers.data(), int(line.numbers.size()));
    writer.endBlock();
  }
  writer.endBlock();
}

TextureParse parseTextureBlock(const std::vector<std::string> &lines, std::size_t &index) {
  TextureParse result;
  // The result goes back with its texture still unset, which is how a caller tells failure from an
  // empty texture. The line is a 0-based index into lines, and index itself stays where it was.
  auto fail = [&](std::size_t line, std::string problem) {
    result.problem = std::move(problem);
    result.problemLine = line;
    return result;
  };
  std::size_t start = index;
  if (start >= lines.size() || !opensBlock(lines[start], "Texture"))
    return fail(start, "a texture block (\"{ Texture\") expected");
  // Layers gather in a local that moves into the result only at the closing brace, so a failure
  // halfway hands back no partial texture.
  Texture texture;
  for (std::size_t i = start + 1; i < lines.size(); ++i) {
    std::vector<std::string_view> words = lineWords(lines[i]);
    if (words.size() == 1 && words[0] == "}") {
      index = i + 1;
      result.texture = std::move(texture);
      return result;
    }
    if (words.empty())
      continue;
    if (words[0] != "Constant" && words[0] != "Gradient" && words[0] != "Checker")
      return fail(i, "unknown texture layer " + quotedWord(words[0]));
    std::vector<double> numbers;
    for (std::size_t w = 1; w < words.size(); ++w) {
      std::optional<double> number = wordAsDouble(words[w]);
      // strtod accepts "nan" and "inf" and turns 1e999 into infinity, so being a number is not
      // enough: a layer takes finite values only.
      if (!number || !std::isfinite(*number))
        return fail(i, quotedWord(words[w]) + " where a number belongs");
      numbers.push_back(*number);
    }
    std::string problem;
    std::optional<TextureLayer> layer = parseLayer(words[0], numbers, problem);
    if (!layer)
      return fail(i, problem);
    texture.layers.push_back(*layer);
  }
  return fail(start, "the texture block never ends");
}

} // namespace simhost
