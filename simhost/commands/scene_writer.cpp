/*
 * Collects the current state of the host's instances into a SavedScene, then writes that as JSON
 * or LightWave text. Each state is taken in both encodings while collecting, before the output
 * format is known. An ASCII failure is therefore only recorded, and becomes an error when
 * LightWave text is asked for.
 */
#include "commands/scene_writer.h"

#include <filesystem>
#include <stdexcept>

#include "commands/instance_state.h"
#include "commands/scene_displacements.h"
#include "io/atomic_file.h"
#include "io/lws_scene_writer.h"

namespace simhost {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Returns a pointer into the document so that the caller can edit the item in place; with
// duplicate names the first one wins.
json *itemNamed(json &document, const std::string &name) {
  if (!document.contains("items") || !document["items"].is_array())
    return nullptr;
  for (json &item : document["items"])
    if (item.is_object() && item.value("name", std::string()) == name)
      return &item;
  return nullptr;
}

json oneObjectScene(const SceneFile &scene, const Host &host) {
  // The mesh path is made absolute, so the scene can be saved in any folder. The null state is a
  // slot that sceneWithSavedStates fills once it finds the item by name.
  json item = {{"name", scene.displaced.empty() ? "object" : scene.displaced.front().object->name},
               {"mesh", std::filesystem::absolute(scene.path).string()},
               {"displacement", {{"server", "Kova"}, {"state", nullptr}}}};
  return {{"fps", host.scene().framesPerSecond},
          {"frames", {host.scene().firstFrame, host.scene().lastFrame}},
          {"items", json::array({item})}};
}

// A LightWave scene of version 4 or later keeps its own item numbers: the
// instance is renumbered to them for the save and back afterwards.
void saveAscii(SavedScene &saved, const AppliedDisplacement &applied, const SceneFile &scene,
               const Host &host) {
  auto toHost = fileIdsToHostIds(scene, host);
  // The pairs are reversed for the save: (7, 3), file to host, becomes (3, 7).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> toFile;
  for (const auto &[file, hostId] : toHost)
    toFile.emplace_back(hostId, file);
  const std::string &name = applied.object->name;
  renumberInstanceItems(applied, toFile);
  try {
    saved.asciiBodies[name] = saveInstanceAsciiState(applied, "object \"" + name + "\"");
  } catch (const std::runtime_error &error) {
    // Kept instead of thrown, so that a JSON save still works and the renumbering below still
    // runs.
    saved.asciiProblems[name] = error.what();
  }
  // The instance goes back to host ids, which the host keeps using after the save.
  renumberInstanceItems(applied, toHost);
}

void writeText(const std::string &path, const std::string &text) {
  AtomicFile file(path);
  file.write(text.data(), text.size());
  file.commit();
}

std::string lwsText(const std::string &path, const SavedScene &saved) {
  // One recorded problem refuses the whole scene; the map is ordered, so the first object by name
  // is reported.
  if (!saved.asciiProblems.empty())
    throw std::runtime_error(path + ": " + saved.asciiProblems.begin()->second);
  fs::path outputDir = fs::path(path).parent_path();
  // A LightWave source keeps its own text and only has the blocks put in; other scenes are built
  // from the document.
  if (saved.lws)
    return lwsTextWithBlocks(*saved.lws, saved.asciiBodies, "Kova");
  return lwsTextFromDocument(saved.document, saved.asciiBodies, "Kova", saved.sourceDir, outputDir);
}

} // namespace

SavedScene sceneWithSavedStates(const SceneFile &scene, const Host &host) {
  SavedScene saved;
  saved.document = scene.document.is_object() ? scene.document : oneObjectScene(scene, host);
  // An object file's scene needs no source folder, as its mesh path is already absolute.
  saved.sourceDir = scene.document.is_object() ? fs::path(scene.path).parent_path() : fs::path();
  saved.lws = scene.lws;
  for (const auto &applied : host.displacements()) {
    json *item = itemNamed(saved.document, applied->object->name);
    // An instance with no item in the document is left out of both encodings.
    if (!item)
      continue;
    (*item)["displacement"]["state"] = saveInstanceState(*applied);
    saveAscii(saved, *applied, scene, host);
  }
  return saved;
}

void writeSceneFile(const std::string &path, const SavedScene &saved) {
  if (isLwsPath(path)) {
    writeText(path, lwsText(path, saved));
    return;
  }
  json document = saved.document;
  if (saved.lws)
    document = documentWithPathsFrom(document, saved.sourceDir, fs::path(path).parent_path());
  writeText(path, document.dump(2) + "\n");
}

} // namespace simhost
