// The scene's vertex maps of one type, each name once, in the order the objects and their maps
// come.
#include "services/scene_map_lists.h"

#include <string_view>
#include <unordered_set>

namespace simhost {

const std::vector<const VertexMap *> &SceneMapLists::of(const Scene &scene, MapType type) {
  // Taken anew on each call, at a cost of one entry per object, not per map.
  std::vector<ObjectMaps> shape = shapeOf(scene);
  // The lists hold pointers into the meshes' map arrays, so a moved or resized array must drop
  // them before the lookup below can return one.
  if (shape != shape_) {
    shape_ = std::move(shape);
    lists_.clear();
  }
  auto found = lists_.find(type);
  if (found == lists_.end())
    found = lists_.emplace(type, build(scene, type)).first;
  return found->second;
}

std::vector<SceneMapLists::ObjectMaps> SceneMapLists::shapeOf(const Scene &scene) {
  std::vector<ObjectMaps> shape;
  for (const auto &object : scene.items(ItemKind::Object)) {
    const Mesh *mesh = object->mesh.get();
    // An object without a mesh still takes an entry, so gaining a mesh later changes the shape.
    shape.push_back(mesh ? ObjectMaps{mesh, mesh->vmaps.data(), mesh->vmaps.size()} : ObjectMaps{});
  }
  return shape;
}

std::vector<const VertexMap *> SceneMapLists::build(const Scene &scene, MapType type) {
  std::vector<const VertexMap *> maps;
  std::unordered_set<std::string_view> names;
  for (const auto &object : scene.items(ItemKind::Object)) {
    if (!object->mesh)
      continue;
    // The type is tested before the name is noted, so a map of another type does not use up the
    // name. Of two objects that both have a map "a" of this type, the first object's is listed.
    for (const VertexMap &map : object->mesh->vmaps)
      if (map.type() == type && names.insert(map.name()).second)
        maps.push_back(&map);
  }
  return maps;
}

} // namespace simhost
