/*
 * Picks a reader by the path's extension and gives back a SceneFile in each case. The layer
 * matters only when an object file is loaded, and the content directory only for a LightWave
 * scene.
 */
#include "io/scene_source.h"

#include <filesystem>

#include "io/file_extension.h"
#include "io/lws_scene_file.h"
#include "io/mesh_loader.h"

namespace simhost {

namespace {

bool isSceneFile(const std::string &path) {
  return hasExtension(path, ".json");
}

} // namespace

SceneFile openSceneOrObject(const std::string &path, Scene &scene, int layer,
                            const std::string &contentDir) {
  if (isSceneFile(path))
    return readSceneFile(path, scene);
  if (isLwsPath(path))
    return readLwsSceneFile(path, scene, {contentDir, {"Kova"}});
  LoadedMesh loaded = loadMeshFile(path, layer);
  // The object is named after the file without directory and extension: "models/box.obj" gives
  // "box".
  Item &object = scene.addItem(ItemKind::Object, std::filesystem::path(path).stem().string());
  object.mesh = loaded.mesh;
  if (loaded.pivot)
    object.pivot = *loaded.pivot;
  SceneFile result;
  result.path = path;
  result.inputs = loaded.files;
  result.displaced.push_back({&object, "Kova", nullptr});
  return result;
}

} // namespace simhost
