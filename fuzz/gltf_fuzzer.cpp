// Feeds arbitrary bytes to the glTF reader, as a binary (.glb) file and as a
// text (.gltf) file. Whatever it accepts must hold only polygon and map
// indices within the merged points.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "io/gltf_reader.h"

namespace {

std::string scratchPath(const char *extension) {
  return "/tmp/kova-gltf-fuzz-" + std::to_string(::getpid()) + extension;
}

void load(const std::uint8_t *data, std::size_t size, const char *extension) {
  std::string path = scratchPath(extension);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(data), std::streamsize(size));
  try {
    simhost::LoadedMesh loaded = simhost::loadGltf(path);
    const simhost::Mesh &mesh = *loaded.mesh;
    for (const auto &polygon : mesh.polygons)
      for (std::uint32_t corner : polygon)
        if (corner >= mesh.points.size())
          std::abort();
    for (const auto &map : mesh.vmaps)
      for (std::uint32_t point : map.points())
        if (point >= mesh.points.size())
          std::abort();
  } catch (const std::runtime_error &) {
  } catch (const std::invalid_argument &) {
  }
  std::remove(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  load(data, size, ".glb");
  load(data, size, ".gltf");
  return 0;
}
