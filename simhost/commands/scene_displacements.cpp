#include "commands/scene_displacements.h"

#include "commands/instance_state.h"
#include "plugin/displacement_server.h"

namespace simhost {

std::vector<AppliedDisplacement *> applySceneDisplacements(Host &host, DisplacementServer &server,
                                                           const SceneFile &scene) {
  std::vector<AppliedDisplacement *> applied;
  for (const DisplacedObject &displaced : scene.displaced) {
    if (displaced.server != server.name())
      continue;
    AppliedDisplacement *instance = host.applyDisplacement(server, *displaced.object);
    if (!instance)
      continue;
    if (!displaced.state.is_null())
      loadInstanceState(*instance, displaced.state,
                        scene.path + ": item \"" + displaced.object->name + "\" state");
    applied.push_back(instance);
  }
  return applied;
}

} // namespace simhost
