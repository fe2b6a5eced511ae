/*
 * Puts the live instances' states back into a scene and writes it as JSON or LightWave text.
 * sceneWithSavedStates runs first: it copies the scene document and stores each matched
 * displacement's state twice, as typed JSON in its item and as ASCII text under the object's name.
 * writeSceneFile then picks the format from the path and adjusts or checks object paths when the
 * folder changes. An ASCII failure is only recorded in the first step and becomes an exception in
 * the second, if the output is a LightWave scene.
 */
#include "commands/scene_writer.h"

#include <filesystem>
#include <stdexcept>

#include "commands/instance_state.h"
#include "commands/scene_displacements.h"
#include "io/atomic_file.h"
#include "io/lws_object_path.h"
#include "io/lws_scene_writer.h"

namespace simhost {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// The pointer goes into the document, so it holds only until the items change. The first of two
// items with one name wins; null means there is none.
json *itemNamed(json &document, const std::string &name) {
  if (!document.contains("items") || !document["items"].is_array())
    return nullptr;
  for (json &item : document["items"])
    if (item.is_object() && item.value("name", std::string()) == name)
      return &item;
  return nullptr;
}

json oneObjectScene(const SceneFile &scene, const Host &host) {
  // The mesh path is absolute so that it does not depend on the output folder; the caller fills in
  // the null state.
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
  std::vector<std::pair<std::uint32_t, std::uint32_t>> toFile;
  // The same pairs turned round: file number 7 with host number 12 is (7, 12) in toHost and (12,
  // 7) here.
  for (const auto &[file, hostId] : toHost)
    toFile.emplace_back(hostId, file);
  const std::string &name = applied.object->name;
  renumberInstanceItems(applied, toFile);
  try {
    saved.asciiBodies[name] = saveInstanceAsciiState(applied, "object \"" + name + "\"");
  } catch (const std::runtime_error &error) {
    // Kept instead of thrown, so the numbers are still put back below and the scene can yet be
    // saved as JSON.
    saved.asciiProblems[name] = error.what();
  }
  renumberInstanceItems(applied, toHost);
}

void writeText(const std::string &path, const std::string &text) {
  AtomicFile file(path);
  file.write(text.data(), text.size());
  file.commit();
}

std::string lwsText(const std::string &path, const SavedScene &saved) {
  // One object without ASCII text refuses the whole scene; the first by name is reported.
  if (!saved.asciiProblems.empty())
    throw std::runtime_error(path + ": " + saved.asciiProblems.begin()->second);
  fs::path outputDir = fs::path(path).parent_path();
  if (saved.lws)
    return lwsTextWithBlocks(*saved.lws, saved.asciiBodies, "Kova");
  return lwsTextFromDocument(saved.document, saved.asciiBodies, "Kova", saved.sourceDir, outputDir);
}

// The parent path of a bare file name is empty; the current folder stands in for it.
fs::path folderNamed(const fs::path &folder) {
  return folder.empty() ? fs::path(".") : folder;
}

// One folder however it is named: a save beside its scene changes no path.
bool sameFolder(const fs::path &a, const fs::path &b) {
  std::error_code error;
  if (fs::equivalent(folderNamed(a), folderNamed(b), error))
    return true;
  // equivalent fails on folders that do not exist, so the names are compared: out/../scenes equals
  // scenes.
  return fs::absolute(folderNamed(a)).lexically_normal() ==
         fs::absolute(folderNamed(b)).lexically_normal();
}

// Object paths relative to the scene start again in the output's folder;
// absolute ones and inline meshes stay as they are.
json documentWithRelativePathsMoved(json document, const fs::path &sourceDir,
                                    const fs::path &outputDir) {
  if (!document.contains("items") || !document["items"].is_array())
    return document;
  fs::path from = fs::absolute(folderNamed(sourceDir)).lexically_normal();
  fs::path to = fs::absolute(folderNamed(outputDir)).lexically_normal();
  for (json &item : document["items"]) {
    if (!item.is_object() || !item.contains("mesh") || !item["mesh"].is_string())
      continue;
    fs::path mesh = item["mesh"].get<std::string>();
    if (mesh.is_absolute())
      continue;
    // From /a/scenes to /a/out/v2, ../objects/box.lwo becomes /a/objects/box.lwo and then
    // ../../objects/box.lwo. The result is empty when no relative path exists, as between two
    // drives; the absolute path is written then.
    fs::path moved = (from / mesh).lexically_normal().lexically_relative(to);
    item["mesh"] = moved.empty() ? (from / mesh).lexically_normal().string() : moved.string();
  }
  return document;
}

// A LightWave scene's object lines are written as they were read; from
// another folder they may lead nowhere, and the artist is told which.
void warnOfLostObjects(const std::string &path, const LwsScene &scene, std::ostream &warnings) {
  std::string folder = fs::path(path).parent_path().string();
  for (const LwsScene::ObjectFile &object : scene.objectFiles)
    if (findObjectFile(object.written, folder, scene.contentDir).found.empty())
      warnings << "kova-host: warning: " << path << ": the object \"" << object.written
               << "\" is not found from the folder it is saved in (it was " << object.found
               << ")\n";
}

} // namespace

SavedScene sceneWithSavedStates(const SceneFile &scene, const Host &host) {
  SavedScene saved;
  saved.document = scene.document.is_object() ? scene.document : oneObjectScene(scene, host);
  saved.sourceDir = scene.document.is_object() ? fs::path(scene.path).parent_path() : fs::path();
  saved.lws = scene.lws;
  for (const auto &applied : host.displacements()) {
    json *item = itemNamed(saved.document, applied->object->name);
    // A displacement whose object has no item in the document is left out of both encodings.
    if (!item)
      continue;
    (*item)["displacement"]["state"] = saveInstanceState(*applied);
    saveAscii(saved, *applied, scene, host);
  }
  return saved;
}

void writeSceneFile(const std::string &path, const SavedScene &saved, std::ostream &warnings) {
  fs::path outputDir = fs::path(path).parent_path();
  if (isLwsPath(path)) {
    // lwsText finishes before writeText opens the file, so a state that cannot be written leaves
    // the old file alone.
    writeText(path, lwsText(path, saved));
    if (saved.lws && !sameFolder(saved.sourceDir, outputDir))
      warnOfLostObjects(path, *saved.lws, warnings);
    return;
  }
  json document = saved.document;
  // A document read from a LightWave scene has its paths converted whatever the folder; a JSON
  // scene's paths change only when the folder does.
  if (saved.lws)
    document = documentWithPathsFrom(document, saved.sourceDir, outputDir);
  else if (!sameFolder(saved.sourceDir, outputDir))
    document = documentWithRelativePathsMoved(document, saved.sourceDir, outputDir);
  writeText(path, document.dump(2) + "\n");
}

} // namespace simhost
