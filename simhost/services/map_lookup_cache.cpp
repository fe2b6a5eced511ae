// Answers a displacement's map look-ups by name without searching the mesh's maps each time.
#include "services/map_lookup_cache.h"

#include <cstring>

namespace simhost {

namespace {

// The type's four bytes, then the name.
std::string mapKey(MapType type, const std::string &name) {
  std::string key(sizeof type, '\0');
  std::memcpy(key.data(), &type, sizeof type);
  return key + name;
}

} // namespace

const VertexMap *MapLookupCache::findAnew(MapType type, const char *name) {
  if (!mesh_ || !name)
    return nullptr;
  // Must come before the search, since it may empty the entries and reset expected_.
  forgetIfMapsChanged();
  std::size_t at = askedAt(expected_, type, name) ? expected_ : indexOf(type, name);
  bool isNew = at == count_;
  if (isNew) {
    at = append(type, name);
    // Only the first of a run of new questions moves the start: new entries 10, 11 and 12 leave it
    // at 10. Slot 0 also counts as a start, which covers the restart of a full cache.
    if (!lastWasNew_ || at == 0)
      roundStart_ = at;
  } else if (std::strcmp(entries_[at].text.c_str(), name) != 0) {
    answer(entries_[at], name);
  }
  lastWasNew_ = isNew;
  expected_ = at + 1 < count_ ? at + 1 : roundStart_;
  return entries_[at].map;
}

// count_ when the question is new.
std::size_t MapLookupCache::indexOf(MapType type, const char *name) const {
  std::size_t at = 0;
  while (at < count_ && !askedAt(at, type, name))
    ++at;
  return at;
}

std::size_t MapLookupCache::append(MapType type, const char *name) {
  if (count_ == capacity)
    count_ = 0;
  Entry &entry = entries_[count_];
  entry.name = name;
  entry.type = type;
  answer(entry, name);
  return count_++;
}

void MapLookupCache::answer(Entry &entry, const char *name) {
  entry.text = name;
  std::string key = mapKey(entry.type, entry.text);
  auto found = byName_.find(key);
  entry.map = found == byName_.end() ? nullptr : found->second;
}

void MapLookupCache::forgetIfMapsChanged() {
  if (mapsUnchanged())
    return;
  count_ = 0;
  expected_ = 0;
  roundStart_ = 0;
  lastWasNew_ = false;
  mapsAt_ = mesh_->vmaps.data();
  mapCount_ = mesh_->vmaps.size();
  // The first map of a type and name is the one findMap answers.
  byName_.clear();
  for (const VertexMap &map : mesh_->vmaps)
    byName_.emplace(mapKey(map.type(), map.name()), &map);
}

} // namespace simhost
