// Feeds arbitrary bytes to the scene reader as a scene file's text. Mesh
// files are looked for in a folder that does not exist, so only inline
// meshes load; everything else must be refused with a SceneError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "io/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  simhost::Scene scene;
  try {
    nlohmann::json document =
        simhost::parseSceneText(reinterpret_cast<const char *>(data), size, "fuzz.json");
    simhost::SceneFile file =
        simhost::readSceneDocument(document, "fuzz.json", "/nonexistent-fuzz-folder", scene);
  } catch (const simhost::SceneError &) {
  }
  return 0;
}
