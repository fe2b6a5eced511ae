// A LightWave scene read into the host's scene, as the JSON scene reader would read its JSON
// equivalent.
#include "io/lws_scene_file.h"

#include <filesystem>

namespace simhost {

SceneFile readLwsSceneFile(const std::string &path, Scene &scene, const LwsReadOptions &options) {
  auto lws = std::make_shared<LwsScene>(readLwsScene(path, options));
  SceneFile result =
      readSceneDocument(lws->document, path, std::filesystem::path(path).parent_path(), scene);
  for (DisplacedObject &displaced : result.displaced) {
    for (const LwsDisplacementBlock &block : lws->blocks) {
      if (block.object != displaced.object->name)
        continue;
      displaced.asciiState = lws->body(block);
      displaced.asciiFirstLine = block.pluginLine + 2;
    }
  }
  result.inputs.insert(result.inputs.begin(), path);
  result.lws = std::move(lws);
  return result;
}

} // namespace simhost
