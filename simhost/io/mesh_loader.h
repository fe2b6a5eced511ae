// Loads an object's mesh from a file, whatever its format.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene/mesh.h"

namespace simhost {

struct LoadedMesh {
  std::shared_ptr<Mesh> mesh;
  // The pivot the file gives the object (an LWO layer's pivot), if any.
  std::optional<std::array<double, 3>> pivot;
  // Every file read for it: the object file and any buffer files it names.
  std::vector<std::string> files;
};

// Reads a .lwo file (layer: the layer number) or a .gltf / .glb file (layer:
// the mesh index); -1 makes the format's default choice. Throws
// std::runtime_error naming the file.
LoadedMesh loadMeshFile(const std::string &path, int layer = -1);

} // namespace simhost
