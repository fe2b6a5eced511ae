// What kova-host is pointed at: a scene file, or an object file around which
// it builds a scene of one object carrying the displacement.
#pragma once

#include <string>

#include "io/scene_file.h"

namespace simhost {

// A .json or .lws file is read as a scene; anything else as an object file (layer
// -1: the default choice). A .lws scene's object paths are looked for in the
// content directory first, when one is given. Throws SceneError or the object
// reader's error.
SceneFile openSceneOrObject(const std::string &path, Scene &scene, int layer = -1,
                            const std::string &contentDir = "");

} // namespace simhost
