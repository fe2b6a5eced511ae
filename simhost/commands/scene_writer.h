// Writes a scene back with each instance's state as the plug-in saves it.
#pragma once

#include <string>

#include "host.h"
#include "io/scene_file.h"

namespace simhost {

// The scene document with every displaced object's state replaced by what
// its instance saves now. An object-file input becomes a one-object scene
// that names the file.
nlohmann::json sceneWithSavedStates(const SceneFile &scene, const Host &host);

// Writes the document under a temporary name and renames it into place.
void writeSceneFile(const std::string &path, const nlohmann::json &document);

} // namespace simhost
