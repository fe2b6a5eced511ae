// Writes a scene back with each instance's state as the plug-in saves it.
#pragma once

#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "host.h"
#include "io/lws_scene.h"
#include "io/scene_file.h"

namespace simhost {

// A scene as it is about to be saved, in both encodings of the states.
struct SavedScene {
  nlohmann::json document; // the JSON scene, states as typed items
  std::filesystem::path sourceDir;
  std::shared_ptr<const LwsScene> lws; // when read from a LightWave scene
  // Per displaced object: its state in the ASCII encoding, or why it has none.
  std::map<std::string, std::string> asciiBodies;
  std::map<std::string, std::string> asciiProblems;
};

// The scene document with every displaced object's state replaced by what
// its instance saves now. An object-file input becomes a one-object scene
// that names the file.
SavedScene sceneWithSavedStates(const SceneFile &scene, const Host &host);

// Writes the scene, as JSON or, for a path ending in .lws, as a LightWave
// scene, under a temporary name, and renames it into place. Throws
// std::runtime_error naming the file when a state cannot be written there.
// Saved into another folder, a JSON scene's relative object paths are
// rewritten to start there; a LightWave scene keeps its lines as they were
// and warns of each object path that no longer leads to its file.
void writeSceneFile(const std::string &path, const SavedScene &saved,
                    std::ostream &warnings = std::cerr);

} // namespace simhost
