// Feeds arbitrary bytes to the glTF reader, as a binary (.glb) file and as a
// text (.gltf) file. Whatever it accepts must hold only polygon and map
// indices within the merged points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "input_file.h"
#include "io/gltf_reader.h"

namespace {

void load(const std::uint8_t *data, std::size_t size, const char *extension) {
  InputFile file("gltf", data, size, extension);
  try {
    simhost::LoadedMesh loaded = simhost::loadGltf(file.path());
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  load(data, size, ".glb");
  load(data, size, ".gltf");
  return 0;
}
