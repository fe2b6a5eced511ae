// The benchmark mixer as files kova-host can run: a binary glTF object whose
// morph targets are the mesh's MORF maps (every point holds a value), and a
// scene that applies the instance to it beside the effectors' nulls.
#pragma once

#include <string>

#include "scene/mesh.h"

namespace bench {

// Writes folder/grid.glb and folder/grid.glb.json; answers the scene's path.
// The maps must be dense: glTF morph targets move every point.
std::string writeGlbScene(const std::string &folder, const simhost::Mesh &mesh);

// The mixer's scene over the object file of that name in folder, as
// folder/OBJECT.json; answers its path.
std::string writeMixerScene(const std::string &folder, const std::string &object);

} // namespace bench
