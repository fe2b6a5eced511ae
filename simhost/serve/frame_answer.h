// The answer to a frame move: a JSON head and the frame's deformed points in
// one binary body, so that a played frame costs the page one request.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/mesh.h"

namespace simhost {

// Little-endian uint32 H, then H bytes of JSON (the head, padded with spaces
// so that the points start on a 4-byte boundary), then three float32 per
// point, little-endian, as GET /api/points sends them.
std::string frameAnswer(const nlohmann::json &head, const std::vector<Point> &points);

} // namespace simhost
