// Textures in scene and state files (the TEXTURE object).
#include "scene/texture_json.h"
#include "scene/json_values.h"

#include <cmath>
#include <stdexcept>

namespace simhost {

namespace {

using nlohmann::json;
using Color = Texture::Color;

// The position of a name is the axis number stored in the gradient, so the order must stay x, y,
// z.
constexpr const char *kAxisNames[] = {"x", "y", "z"};

// The reference points into the object and is valid only as long as the object is. A missing
// member has no place of its own, so the error names the object around it.
const json &member(const json &object, const char *name, const std::string &where) {
  auto found = object.find(name);
  if (found == object.end())
    failAt(where, std::string("missing \"") + name + "\"");
  return *found;
}

Color colorFromJson(const json &value, const std::string &where) {
  if (!value.is_array() || value.size() != 3)
    failAt(where, "expected a colour of 3 numbers");
  Color color;
  // The index is added to the place, so a bad second number of the first layer's colour is
  // reported at /layers/0/color/1 below the texture's own place.
  for (std::size_t i = 0; i < 3; ++i)
    color[i] = numberAt(value[i], where + "/" + std::to_string(i));
  return color;
}

Color memberColor(const json &object, const char *name, const std::string &where) {
  return colorFromJson(member(object, name, where), where + "/" + name);
}

double memberNumber(const json &object, const char *name, const std::string &where) {
  return numberAt(member(object, name, where), where + "/" + name);
}

int axisFromJson(const json &value, const std::string &where) {
  // A JSON value that is not a string equals none of the names, so a number such as 0 ends in the
  // error as well.
  for (int axis = 0; axis < 3; ++axis)
    if (value == kAxisNames[axis])
      return axis;
  // failAt does not return, so no value is needed after it.
  failAt(where, "unknown axis " + value.dump() + " (x, y or z)");
}

Texture::Gradient gradientFromJson(const json &object, const std::string &where) {
  Texture::Gradient gradient;
  // All five members are required; the defaults in the struct do not stand in for a missing one.
  gradient.axis = axisFromJson(member(object, "axis", where), where + "/axis");
  gradient.start = memberNumber(object, "start", where);
  gradient.end = memberNumber(object, "end", where);
  gradient.from = memberColor(object, "from", where);
  gradient.to = memberColor(object, "to", where);
  return gradient;
}

Texture::Checker checkerFromJson(const json &object, const std::string &where) {
  Texture::Checker checker;
  checker.size = memberNumber(object, "size", where);
  const json &colors = member(object, "colors", where);
  // The count is checked before the loop, which fills both fixed slots of the checker.
  if (!colors.is_array() || colors.size() != 2)
    failAt(where + "/colors", "expected 2 colours");
  for (std::size_t i = 0; i < 2; ++i)
    checker.colors[i] = colorFromJson(colors[i], where + "/colors/" + std::to_string(i));
  return checker;
}

Texture::Layer layerFromJson(const json &object, const std::string &where) {
  if (!object.is_object())
    failAt(where, "expected a layer object");
  Texture::Layer layer;
  // The type is compared as JSON, so one that is not a string reaches the unknown type error
  // instead of a conversion error.
  const json &type = member(object, "type", where);
  if (type == "constant")
    layer.pattern = Texture::Constant{memberColor(object, "color", where)};
  else if (type == "gradient")
    layer.pattern = gradientFromJson(object, where);
  else if (type == "checker")
    layer.pattern = checkerFromJson(object, where);
  else
    failAt(where + "/type", "unknown layer type " + type.dump());
  // Opacity may be left out and is then 1. A value outside 0 to 1 is kept as read;
  // Texture::evaluate clamps it.
  if (object.contains("opacity"))
    layer.opacity = memberNumber(object, "opacity", where);
  return layer;
}

json patternToJson(const Texture::Constant &constant) {
  // The colour is written as an array of three numbers, the shape colorFromJson expects.
  return {{"type", "constant"}, {"color", constant.color}};
}

json patternToJson(const Texture::Gradient &gradient) {
  int axis = gradient.axis >= 0 && gradient.axis < 3 ? gradient.axis : 0;
  return {{"type", "gradient"},  {"axis", kAxisNames[axis]}, {"start", gradient.start},
          {"end", gradient.end}, {"from", gradient.from},    {"to", gradient.to}};
}

// The member names here must match those checkerFromJson reads, or a written texture cannot be
// read back.
json patternToJson(const Texture::Checker &checker) {
  return {{"type", "checker"}, {"size", checker.size}, {"colors", checker.colors}};
}

} // namespace

Texture textureFromJson(const json &object, const std::string &where) {
  if (!object.is_object())
    failAt(where, "expected a texture object");
  Texture texture;
  auto layers = object.find("layers");
  // Without a layers member the texture has no layers and evaluates to white; a member that is
  // present but not an array is an error.
  if (layers == object.end())
    return texture;
  if (!layers->is_array())
    failAt(where + "/layers", "expected an array of layers");
  // Array order is kept, since each layer is laid over those before it. The first bad layer
  // throws, and no partial texture is returned.
  for (std::size_t i = 0; i < layers->size(); ++i)
    texture.layers.push_back(layerFromJson((*layers)[i], where + "/layers/" + std::to_string(i)));
  return texture;
}

nlohmann::json textureToJson(const Texture &texture) {
  json layers = json::array();
  for (const Texture::Layer &layer : texture.layers) {
    json written =
        std::visit([](const auto &pattern) { return patternToJson(pattern); }, layer.pattern);
    // Opacity is added here for all pattern types and written even when it is the default 1.
    written["opacity"] = layer.opacity;
    layers.push_back(std::move(written));
  }
  // The inner braces form a name and value pair, which the JSON library turns into an object with
  // one member.
  return {{"layers", std::move(layers)}};
}

} // namespace simhost
