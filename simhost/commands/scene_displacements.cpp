// Applying the scene's Kova displacements: each object the scene names gets an instance, which then
// loads the state the scene saved for it.
#include "commands/scene_displacements.h"

#include "commands/instance_state.h"
#include "io/lws_scene.h"
#include "plugin/displacement_server.h"

namespace simhost {

namespace {

// The text block takes precedence over the JSON state; with neither, the instance stays as
// applyDisplacement made it.
void loadSavedState(const AppliedDisplacement &instance, const DisplacedObject &displaced,
                    const SceneFile &scene, const Host &host) {
  std::string where = scene.path + ": item \"" + displaced.object->name + "\" state";
  if (displaced.asciiState) {
    loadInstanceAsciiState(instance, *displaced.asciiState, displaced.asciiFirstLine,
                           scene.path + ": object \"" + displaced.object->name + "\", " +
                               displaced.server + " block");
    // Must follow the load: the block just read refers to items by the file's numbers, which are
    // exchanged here for the host's.
    renumberInstanceItems(instance, fileIdsToHostIds(scene, host));
  } else if (!displaced.state.is_null()) {
    loadInstanceState(instance, displaced.state, where);
  }
}

} // namespace

std::vector<std::pair<std::uint32_t, std::uint32_t>> fileIdsToHostIds(const SceneFile &scene,
                                                                      const Host &host) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> changes;
  // Other scenes carry no numbering of their own, so the list stays empty.
  if (!scene.lws)
    return changes;
  for (const auto &[name, fileId] : scene.lws->fileIds) {
    const Item *item = host.scene().findByName(name);
    // Items are matched by name, and a name the host lacks is passed over. File id 5 for an item
    // the host numbers 7 gives (5, 7); equal ids give no pair.
    if (item && host.scene().idOf(*item) != fileId)
      changes.emplace_back(fileId, host.scene().idOf(*item));
  }
  return changes;
}

std::vector<AppliedDisplacement *> applySceneDisplacements(Host &host, DisplacementServer &server,
                                                           const SceneFile &scene) {
  std::vector<AppliedDisplacement *> applied;
  for (const DisplacedObject &displaced : scene.displaced) {
    // Objects displaced by another plug-in's server are left undeformed here.
    if (displaced.server != server.name())
      continue;
    AppliedDisplacement *instance = host.applyDisplacement(server, *displaced.object);
    if (!instance)
      continue;
    // The state is loaded before the next object gets its instance; an exception from it ends the
    // whole call, and no list is returned.
    loadSavedState(*instance, displaced, scene, host);
    applied.push_back(instance);
  }
  return applied;
}

} // namespace simhost
