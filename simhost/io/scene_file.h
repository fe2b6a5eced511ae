// Scene files (JSON): items, their motion, meshes and applied displacements.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/scene.h"

namespace simhost {

// A scene file error: "<file>: <JSON pointer or line>: <what>".
class SceneError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// An object that carries a displacement in the file.
struct DisplacedObject {
  Item *object = nullptr;
  std::string server;
  nlohmann::json state; // null: a freshly created instance
  // From a LightWave scene: the block's lines in the host's ASCII encoding,
  // and the file's line number of the first, for messages.
  std::optional<std::vector<std::string>> asciiState{};
  std::size_t asciiFirstLine = 0;
};

struct LwsScene;

struct SceneFile {
  std::string path;
  std::vector<DisplacedObject> displaced;
  nlohmann::json document; // as read, for writing back
  // Every file read: the scene, the object files and their buffer files.
  std::vector<std::string> inputs;
  // The LightWave scene it was read from, if it was one.
  std::shared_ptr<const LwsScene> lws;
};

// Parses a scene file's text, refusing JSON nested deeper than any scene
// (which would exhaust the stack when the document is copied). Throws
// SceneError naming the file and the line.
nlohmann::json parseSceneText(const char *text, std::size_t size, const std::string &path);
// Reads the file into the (empty) scene. Throws SceneError.
SceneFile readSceneFile(const std::string &path, Scene &scene);
// The same from a document already parsed; files named in it are relative to
// baseDir.
SceneFile readSceneDocument(const nlohmann::json &document, const std::string &pathForMessages,
                            const std::filesystem::path &baseDir, Scene &scene);

} // namespace simhost
