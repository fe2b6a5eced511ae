// The mesh of a scene object other than the deformed one, for the 3D view.
#include "serve/item_mesh.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "scene/mesh_triangles.h"
#include "scene/scene.h"

namespace simhost {

namespace {

const Item *objectWithMesh(const Scene &scene, const std::string &id) {
  ItemId value = 0;
  const char *end = id.data() + id.size();
  auto [stop, error] = std::from_chars(id.data(), end, value);
  if (id.empty() || error != std::errc() || stop != end)
    return nullptr;
  const Item *item = scene.find(value);
  return item && item->kind == ItemKind::Object && item->mesh ? item : nullptr;
}

} // namespace

std::optional<std::vector<std::uint32_t>> itemMeshWords(const Scene &scene, const Item &deformed,
                                                        const std::string &id) {
  const Item *item = objectWithMesh(scene, id);
  if (!item || item == &deformed)
    return std::nullopt;
  const Mesh &mesh = *item->mesh;
  std::vector<std::uint32_t> triangles = triangulatePolygons(mesh);
  std::size_t pointWords = 3 * mesh.points.size();
  // Sized once: growing a two-word vector by resize trips GCC's bounds
  // warning at -O3.
  std::vector<std::uint32_t> words(2 + pointWords + triangles.size());
  words[0] = std::uint32_t(mesh.points.size());
  words[1] = std::uint32_t(triangles.size());
  static_assert(sizeof(Point) == 3 * sizeof(float) && sizeof(float) == sizeof(std::uint32_t));
  if (pointWords > 0)
    std::memcpy(words.data() + 2, mesh.points.data(), pointWords * sizeof(float));
  std::copy(triangles.begin(), triangles.end(), words.begin() + std::ptrdiff_t(2 + pointWords));
  return words;
}

} // namespace simhost
