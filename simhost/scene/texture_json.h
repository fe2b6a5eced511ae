// Textures in scene and state files (the TEXTURE object).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "scene/texture.h"

namespace simhost {

// Reads a texture; `where` is the JSON pointer of `object` in its document and
// prefixes every error message. Throws std::runtime_error on malformed input.
// Every layer field but "opacity" (default 1) must be given.
Texture textureFromJson(const nlohmann::json &object, const std::string &where);

nlohmann::json textureToJson(const Texture &texture);

} // namespace simhost
