// Which layer of an object file is used when none is asked for: the first that holds a map a morph
// mixer can use.
#include "io/lwo_reader.h"

namespace simhost {
namespace {

// Maps a morph mixer can use, and that hold at least one point.
bool hasMixableMap(const Mesh &mesh) {
  for (const VertexMap &map : mesh.vmaps) {
    bool mixable = map.type() == mapType("MORF") || map.type() == mapType("SPOT") ||
                   map.type() == mapType("WGHT");
    // An empty map does not count, so a layer that merely declares a MORF map cannot win over a
    // later one whose map has entries.
    if (mixable && map.entryCount() > 0)
      return true;
  }
  return false;
}

template <typename Predicate>
const LwoLayer *firstLayer(const LwoObject &object, Predicate predicate) {
  for (const LwoLayer &layer : object.layers)
    if (predicate(layer))
      return &layer;
  return nullptr;
}

std::string layerNumbers(const LwoObject &object) {
  std::string list;
  for (const LwoLayer &layer : object.layers)
    list += (list.empty() ? "" : ", ") + std::to_string(layer.number);
  return list;
}

} // namespace

const LwoLayer &chooseLayer(const LwoObject &object, int layerNumber) {
  if (object.layers.empty())
    throw LwoError(object.nameForMessages, "the object has no layers");
  if (layerNumber != -1) {
    if (auto *layer =
            firstLayer(object, [&](const LwoLayer &l) { return l.number == layerNumber; }))
      return *layer;
    throw LwoError(object.nameForMessages, "no layer " + std::to_string(layerNumber) +
                                               " (the object has layers " + layerNumbers(object) +
                                               ")");
  }
  if (auto *layer = firstLayer(object, [](const LwoLayer &l) { return hasMixableMap(l.mesh); }))
    return *layer;
  if (auto *layer = firstLayer(object, [](const LwoLayer &l) { return !l.mesh.points.empty(); }))
    return *layer;
  return object.layers.front();
}

} // namespace simhost
