// The benchmark mesh as an LWO2 object: one layer, its points, and a MORF
// map per vertex map of the mesh holding every point's offset.
#pragma once

#include <string>

#include "scene/mesh.h"

namespace bench {

void writeLwoObject(const std::string &path, const simhost::Mesh &mesh);

} // namespace bench
