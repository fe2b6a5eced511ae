// Loads an object's mesh from a file, whatever its format.
#include "io/mesh_loader.h"

#include <algorithm>
#include <stdexcept>

#include "io/gltf_reader.h"
#include "io/lwo_reader.h"

namespace simhost {

namespace {

// Gives the extension in lower case without its dot, so "Head.LWO" becomes "lwo". A dot before the
// last slash belongs to a directory name: "v1.2/head" gives "", not "2/head".
std::string lowerExtension(const std::string &path) {
  auto dot = path.find_last_of('.');
  auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return "";
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

} // namespace

LoadedMesh loadMeshFile(const std::string &path, int layer) {
  std::string ext = lowerExtension(path);
  if (ext == "lwo") {
    LwoObject object = readLwo(path);
    const LwoLayer &chosen = chooseLayer(object, layer);
    LoadedMesh loaded;
    // Copies the mesh into shared ownership, so the result does not depend on object, which is
    // destroyed on return.
    loaded.mesh = std::make_shared<Mesh>(chosen.mesh);
    loaded.pivot = std::array<double, 3>{chosen.pivot[0], chosen.pivot[1], chosen.pivot[2]};
    loaded.files.push_back(path);
    return loaded;
  }
  if (ext == "gltf" || ext == "glb") {
    GltfMeshChoice choice;
    // A negative layer leaves choice.index as GltfMeshChoice sets it up; 0 is a real index and is
    // passed on.
    if (layer >= 0)
      choice.index = layer;
    return loadGltf(path, choice);
  }
  throw std::runtime_error(path + ": unknown object format (expected .lwo, .gltf or .glb)");
}

} // namespace simhost
