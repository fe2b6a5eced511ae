// The map lists a displacement offers its user, read from its own panel.
#pragma once

#include <string>
#include <vector>

#include "host.h"
#include "io/scene_file.h"
#include "plugin/displacement_server.h"

namespace simhost {

struct MapLists {
  std::string objectName;
  bool applied = false; // false: the plug-in declined the object (no points)
  std::vector<std::string> morphMaps;
  std::vector<std::string> weightMaps;
};

// Applies the server to each displaced object of the scene and has the
// instance load its saved state, opens the instance's panel and reads the
// morph-map and weight-map pickers, then closes the panel again. Throws
// std::runtime_error naming the scene and item for a malformed state.
std::vector<MapLists> listMaps(Host &host, DisplacementServer &server, const SceneFile &scene);

} // namespace simhost
