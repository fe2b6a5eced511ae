// Feeds arbitrary bytes to the LightWave scene reader, as a file beside
// nothing else (objects are not found, nulls and the rest are read).
//
// Beyond crashes, leaks, hangs and undefined behaviour: whatever loads saves
// back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "io/lws_scene.h"
#include "io/lws_scene_writer.h"
#include "io/scene_file.h"

namespace {

std::string scratchFile() {
  std::string dir = (std::filesystem::temp_directory_path() / "kova-lws-fuzz-XXXXXX").string();
  if (!::mkdtemp(dir.data()))
    std::abort();
  return dir + "/scene.lws";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const std::string path = scratchFile();
  std::string bytes(reinterpret_cast<const char *>(data), size);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  simhost::LwsScene scene;
  try {
    scene = simhost::readLwsScene(path, {"", {"Kova"}});
  } catch (const simhost::SceneError &) {
    return 0;
  }
  if (simhost::lwsTextWithBlocks(scene, {}, "Kova") != bytes) {
    std::fprintf(stderr, "lws_scene_fuzzer: the scene does not save back byte for byte\n");
    std::abort();
  }
  return 0;
}
