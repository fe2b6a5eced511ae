// Applying the scene's Kova displacements: each object the scene names gets
// an instance, which then loads the state the scene saved for it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host.h"
#include "io/scene_file.h"

namespace simhost {

class DisplacementServer;

// The instances made, in the scene's order; objects the host cannot deform
// (no points) are left out. Throws std::runtime_error naming the scene and
// the item when a saved state is not a state block.
// A LightWave scene of version 4 or later numbers its items as it likes: the
// (file id, host id) pairs that differ, for the instances' changeID.
std::vector<std::pair<std::uint32_t, std::uint32_t>> fileIdsToHostIds(const SceneFile &scene,
                                                                      const Host &host);

std::vector<AppliedDisplacement *> applySceneDisplacements(Host &host, DisplacementServer &server,
                                                           const SceneFile &scene);

} // namespace simhost
