// Loads an object's mesh from a file, whatever its format.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "scene/mesh.h"

namespace simhost {

struct LoadedMesh {
  std::shared_ptr<Mesh> mesh;
  // The pivot the file gives the object (an LWO layer's pivot), if any.
  std::optional<std::array<double, 3>> pivot;
};

// Reads a .lwo file (layer: the layer number) or a .gltf / .glb file (layer:
// the mesh index); -1 makes the format's default choice. Throws
// std::runtime_error naming the file.
LoadedMesh loadMeshFile(const std::string &path, int layer = -1);

} // namespace simhost
