// Answers a displacement's map look-ups by name without searching the mesh's
// maps each time: the plug-in asks for the same few names, from the same text
// buffers and in the same order, at every point of every frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>

#include "scene/mesh.h"

namespace simhost {

class MapLookupCache {
public:
  explicit MapLookupCache(const Mesh *mesh) : mesh_(mesh) {}

  // The mesh's map of that type and name, or null: Mesh::findMap's answer.
  // Inline for the usual case: the question expected next, maps unchanged.
  const VertexMap *find(MapType type, const char *name) {
    if (!askedAt(expected_, type, name) || !mapsUnchanged() ||
        std::strcmp(entries_[expected_].text.c_str(), name) != 0)
      return findAnew(type, name);
    const VertexMap *map = entries_[expected_].map;
    lastWasNew_ = false;
    expected_ = expected_ + 1 < count_ ? expected_ + 1 : roundStart_;
    return map;
  }

private:
  // An earlier question, known by the address of the name asked for. The
  // text is kept too: a buffer that now holds another name must not get
  // the old answer.
  struct Entry {
    const char *name = nullptr;
    MapType type = 0;
    const VertexMap *map = nullptr;
    std::string text;
  };
  // More distinct questions than this and the cache starts afresh, so a
  // caller that builds a new buffer for every call costs bounded memory.
  static constexpr std::size_t capacity = 64;

  bool askedAt(std::size_t index, MapType type, const char *name) const {
    return name && index < count_ && entries_[index].name == name && entries_[index].type == type;
  }
  bool mapsUnchanged() const {
    return mesh_->vmaps.data() == mapsAt_ && mesh_->vmaps.size() == mapCount_;
  }
  const VertexMap *findAnew(MapType type, const char *name);
  std::size_t indexOf(MapType type, const char *name) const;
  std::size_t append(MapType type, const char *name);
  void answer(Entry &entry, const char *name);
  void forgetIfMapsChanged();

  const Mesh *mesh_;
  std::array<Entry, capacity> entries_{};
  std::size_t count_ = 0;
  // Questions come round in the same order: where the next one should be.
  std::size_t expected_ = 0;
  // Where the round of questions starts again after the last entry: the
  // first of the latest run of new questions. A caller that scans one map
  // after another asks a new round for each map, after the older rounds.
  std::size_t roundStart_ = 0;
  bool lastWasNew_ = false;
  // The mesh's maps by type and name, so that a new question costs no search.
  std::unordered_map<std::string, const VertexMap *> byName_;
  // The map list the entries point into; a change to it drops them.
  const VertexMap *mapsAt_ = nullptr;
  std::size_t mapCount_ = 0;
};

} // namespace simhost
