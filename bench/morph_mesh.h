// Benchmark objects: a flat grid of points with MORF maps named "morph00",
// "morph01", ... that hold an offset for every point (dense) or for one band
// of a tenth of the points each (sparse).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "scene/mesh.h"

namespace bench {

enum class Coverage { Dense, Sparse };

const char *coverageName(Coverage coverage);

std::string morphName(int index);

// Points on a grid over [-1, 1] × [-1, 1] at z = 0, row by row.
std::shared_ptr<simhost::Mesh> morphMesh(std::size_t points, int maps, Coverage coverage);

} // namespace bench
