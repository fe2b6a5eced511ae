// Opens a glTF 2.0 file (.gltf text or .glb binary) with its buffers.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/gltf_library.h"

namespace simhost {

// A fault inside a glTF document, placed by its JSON path
// ("meshes[0].primitives[1].attributes.POSITION: ..."). The caller that knows
// the file puts its name in front.
class GltfFormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct GltfDocument {
  tinygltf::Model model;
  // The file and all its buffers: what a budget for derived data scales with.
  std::size_t byteSize = 0;
  // The buffer files read, as the loader named them.
  std::vector<std::string> bufferFiles;
};

// Reads the file (binary when it starts with the glTF magic, else JSON text)
// and every buffer it refers to. Only regular files are read, so a path to a
// pipe or device cannot block or flood the reader, and JSON nested beyond any
// real document is refused before it is parsed. Throws std::runtime_error
// naming the file.
GltfDocument readGltfDocument(const std::string &path);

} // namespace simhost
