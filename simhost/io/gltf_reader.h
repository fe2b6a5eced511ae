// Reads one mesh of a glTF 2.0 file (.gltf or .glb) as a simulated-host mesh.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/gltf_library.h"
#include "io/mesh_loader.h"

namespace simhost {

// Which of the file's meshes to read: by index, else by name, else the first.
struct GltfMeshChoice {
  std::optional<int> index;
  std::optional<std::string> name;
};

// All primitives of the chosen mesh become one point list, in primitive
// order; primitives that share their POSITION and target accessors share
// their points. Triangle primitives give triangles, other modes points only.
// Morph target i becomes the MORF map named after the mesh's
// extras.targetNames[i] (else a primitive's), else "target<i>", and holds a
// value for every point of each primitive whose target i has a POSITION
// accessor. Coordinates and winding are kept as stored: glTF's
// counter-clockwise front faces read clockwise in the host's left-handed
// frame, so faces keep facing outwards. No node transform is applied.
// Throws std::runtime_error naming the file and the place in it.
LoadedMesh loadGltf(const std::string &path, const GltfMeshChoice &choice = {});

// The names loadGltf gives the MORF maps of meshes[mesh] (which must exist),
// one per morph target index.
std::vector<std::string> gltfMorphMapNames(const tinygltf::Model &model, std::size_t mesh);

} // namespace simhost
