// Another object's mesh, as the page draws it behind the deformed one: its
// points as they are in its file, before any motion (the tracks place it at
// each frame), and its polygons as triangles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace simhost {

class Scene;
struct Item;

// Little-endian uint32 words: the point count P, the triangle index count T,
// then P times x, y, z as float32, then T point indices. None when `id` (a
// decimal item id as /api/items gives it) names no object of the scene with
// a mesh, or names `deformed`, which the page draws from /api/points.
std::optional<std::vector<std::uint32_t>> itemMeshWords(const Scene &scene, const Item &deformed,
                                                        const std::string &id);

} // namespace simhost
