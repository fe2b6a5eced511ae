// A LightWave scene read into the host's scene, as the JSON scene reader
// would read its JSON equivalent.
#pragma once

#include <string>

#include "io/lws_scene.h"
#include "io/scene_file.h"

namespace simhost {

// Throws SceneError naming the file and the line.
SceneFile readLwsSceneFile(const std::string &path, Scene &scene,
                           const LwsReadOptions &options = {"", {"Kova"}});

} // namespace simhost
