// The scene's vertex maps of one type, each name once, in the order the
// objects and their maps come: what a plug-in walks by index when it lists
// the maps it can use. The lists are built once and kept while no object's
// map list changes, so each question by index is answered in constant time.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "scene/scene.h"

namespace simhost {

class SceneMapLists {
public:
  const std::vector<const VertexMap *> &of(const Scene &scene, MapType type);

private:
  // What each object's map list looked like when the lists were built.
  struct ObjectMaps {
    const Mesh *mesh = nullptr;
    const VertexMap *maps = nullptr;
    std::size_t count = 0;
    bool operator==(const ObjectMaps &) const = default;
  };
  static std::vector<ObjectMaps> shapeOf(const Scene &scene);
  static std::vector<const VertexMap *> build(const Scene &scene, MapType type);

  std::vector<ObjectMaps> shape_;
  std::map<MapType, std::vector<const VertexMap *>> lists_;
};

} // namespace simhost
