#include "commands/scene_writer.h"

#include <filesystem>

#include "commands/instance_state.h"
#include "io/atomic_file.h"

namespace simhost {

namespace {

using json = nlohmann::json;

json *itemNamed(json &document, const std::string &name) {
  if (!document.contains("items") || !document["items"].is_array())
    return nullptr;
  for (json &item : document["items"])
    if (item.is_object() && item.value("name", std::string()) == name)
      return &item;
  return nullptr;
}

json oneObjectScene(const SceneFile &scene, const Host &host) {
  json item = {{"name", scene.displaced.empty() ? "object" : scene.displaced.front().object->name},
               {"mesh", std::filesystem::absolute(scene.path).string()},
               {"displacement", {{"server", "Kova"}, {"state", nullptr}}}};
  return {{"fps", host.scene().framesPerSecond},
          {"frames", {host.scene().firstFrame, host.scene().lastFrame}},
          {"items", json::array({item})}};
}

} // namespace

json sceneWithSavedStates(const SceneFile &scene, const Host &host) {
  json document = scene.document.is_object() ? scene.document : oneObjectScene(scene, host);
  for (const auto &applied : host.displacements()) {
    json *item = itemNamed(document, applied->object->name);
    if (!item)
      continue;
    (*item)["displacement"]["state"] = saveInstanceState(*applied);
  }
  return document;
}

void writeSceneFile(const std::string &path, const json &document) {
  // The text first: the temporary then exists only for the write itself.
  std::string text = document.dump(2) + "\n";
  AtomicFile file(path);
  file.write(text.data(), text.size());
  file.commit();
}

} // namespace simhost
