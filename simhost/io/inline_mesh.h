// Meshes written into a scene file: points, polygons and vertex maps.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "scene/mesh.h"

namespace simhost {

// Throws SceneError naming the file and the JSON pointer of the fault.
Mesh readInlineMesh(const nlohmann::json &mesh, const std::string &file, const std::string &where);

} // namespace simhost
