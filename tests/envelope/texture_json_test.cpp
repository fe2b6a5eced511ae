// Textures in JSON: layers, defaults, exact round trips and errors that name
// the place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "scene/texture_json.h"

namespace {

using nlohmann::json;
using simhost::Texture;
using simhost::textureFromJson;
using simhost::textureToJson;

// These tests turn JSON into a Texture and back, checking the parsed fields, the exactness of a
// round trip and the wording of errors. The second argument of textureFromJson is the path of the
// texture within a larger document; the reader puts it in front of its own path, so an error
// points at the failing element. Tests that expect success pass an empty path, while the error
// tests pass a long one to see it repeated in the message.
TEST(TextureJson, ReadsTheThreeLayerKinds) {
  Texture texture = textureFromJson(json::parse(R"({ "layers": [
      { "type": "constant", "color": [0.1, 0.2, 0.3], "opacity": 0.5 },
      { "type": "gradient", "axis": "z", "start": -1, "end": 2, "from": [0, 0, 1], "to": [1, 1, 0] },
      { "type": "checker", "size": 0.25, "colors": [[0, 0, 0], [1, 0.5, 0]] } ] })"),
                                    "");
  ASSERT_EQ(texture.layers.size(), 3u);
  // std::get throws if the variant holds another type, so each of these lines also checks that the
  // type string chose the right layer kind.
  const auto &constant = std::get<Texture::Constant>(texture.layers[0].pattern);
  EXPECT_EQ(constant.color, (Texture::Color{0.1, 0.2, 0.3}));
  EXPECT_EQ(texture.layers[0].opacity, 0.5);
  const auto &gradient = std::get<Texture::Gradient>(texture.layers[1].pattern);
  // Axis letters become indices: x is 0, y is 1 and z is 2.
  EXPECT_EQ(gradient.axis, 2);
  EXPECT_EQ(gradient.start, -1);
  EXPECT_EQ(gradient.end, 2);
  EXPECT_EQ(gradient.from, (Texture::Color{0, 0, 1}));
  EXPECT_EQ(gradient.to, (Texture::Color{1, 1, 0}));
  EXPECT_EQ(texture.layers[1].opacity, 1.0) << "opacity defaults to 1";
  const auto &checker = std::get<Texture::Checker>(texture.layers[2].pattern);
  EXPECT_EQ(checker.size, 0.25);
  EXPECT_EQ(checker.colors[1], (Texture::Color{1, 0.5, 0}));
}

TEST(TextureJson, WithoutLayersIsEmpty) {
  // A missing list and an empty one mean the same thing and neither is an error.
  EXPECT_TRUE(textureFromJson(json::object(), "").layers.empty());
  EXPECT_TRUE(textureFromJson(json::parse(R"({"layers": []})"), "").layers.empty());
}

TEST(TextureJson, RoundTripsExactly) {
  Texture original;
  // Thirds, sevenths and very small or large exponents need full double precision in the text, so
  // rounding while writing would show up in the comparison.
  original.layers.push_back({Texture::Constant{{0.1, 1.0 / 3, 2e-300}}, 0.7});
  original.layers.push_back(
      {Texture::Gradient{1, 1.0 / 7, -3.25e12, {0.3, 0.2, 0.1}, {1, 1, 1}}, 1});
  original.layers.push_back(
      {Texture::Checker{0.1, {Texture::Color{0, 0.9, 0}, {0.5, 0.5, 0.5}}}, 0});
  json written = textureToJson(original);
  // Going through dump and parse puts the number formatting under test, which handing over the
  // json value directly would skip.
  Texture read = textureFromJson(json::parse(written.dump()), "");
  EXPECT_EQ(textureToJson(read), written);
  // The gradient is opaque and the checker has opacity 0, so the colours compared here come from
  // the gradient. The fields of the other two layers are covered by the JSON comparison above.
  for (Texture::Position p : {Texture::Position{0.03, 0.5, -0.2}, Texture::Position{-7, 1e6, 3}})
    EXPECT_EQ(read.evaluate(p), original.evaluate(p));
}

// The message holds only what follows the caller's path, starting with a slash when the fault lies
// deeper than the texture itself.
struct BadTexture {
  const char *text;
  const char *message;
};

class TextureJsonError : public testing::TestWithParam<BadTexture> {};

TEST_P(TextureJsonError, NamesThePlace) {
  const std::string where = "/items/0/displacement/state/9/texture";
  // The text is parsed inside the lambda, so each case must be well-formed JSON: a syntax error
  // would throw nlohmann's own exception type, which is not a runtime_error, and fail the test.
  EXPECT_THAT(
      [&] { textureFromJson(json::parse(GetParam().text), where); },
      testing::ThrowsMessage<std::runtime_error>(testing::StrEq(where + GetParam().message)));
}

// A missing field is reported at the object that lacks it, as in /layers/0, while a bad value is
// reported at its own path, as in /layers/0/opacity. An array of the wrong length is named as a
// whole, but a wrong element adds its index: the string in [1, "1", 1] gives /color/1. The noise
// case puts a valid layer first to show that the index is that of the failing layer.
INSTANTIATE_TEST_SUITE_P(
    TextureJson, TextureJsonError,
    testing::Values(
        BadTexture{R"("white")", ": expected a texture object"},
        BadTexture{R"({"layers": {}})", "/layers: expected an array of layers"},
        BadTexture{R"({"layers": [7]})", "/layers/0: expected a layer object"},
        BadTexture{R"({"layers": [{"color": [1, 1, 1]}]})", "/layers/0: missing \"type\""},
        BadTexture{R"({"layers": [{"type": "constant", "color": [1, 1, 1]}, {"type": "noise"}]})",
                   "/layers/1/type: unknown layer type \"noise\""},
        BadTexture{R"({"layers": [{"type": "constant"}]})", "/layers/0: missing \"color\""},
        BadTexture{R"({"layers": [{"type": "constant", "color": [1, 1]}]})",
                   "/layers/0/color: expected a colour of 3 numbers"},
        BadTexture{R"({"layers": [{"type": "constant", "color": [1, "1", 1]}]})",
                   "/layers/0/color/1: expected a number"},
        BadTexture{R"({"layers": [{"type": "constant", "color": [1, 1, 1], "opacity": "half"}]})",
                   "/layers/0/opacity: expected a number"},
        BadTexture{R"({"layers": [{"type": "gradient", "axis": "w", "start": 0, "end": 1,
                                   "from": [0, 0, 0], "to": [1, 1, 1]}]})",
                   "/layers/0/axis: unknown axis \"w\" (x, y or z)"},
        BadTexture{R"({"layers": [{"type": "gradient", "axis": "x", "end": 1,
                                   "from": [0, 0, 0], "to": [1, 1, 1]}]})",
                   "/layers/0: missing \"start\""},
        BadTexture{R"({"layers": [{"type": "checker", "size": 1, "colors": [[0, 0, 0]]}]})",
                   "/layers/0/colors: expected 2 colours"},
        BadTexture{R"({"layers": [{"type": "checker", "size": 1, "colors": [[0, 0, 0], 1]}]})",
                   "/layers/0/colors/1: expected a colour of 3 numbers"}));

} // namespace
