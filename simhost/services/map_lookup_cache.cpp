#include "services/map_lookup_cache.h"

#include <cstring>

namespace simhost {

const VertexMap *MapLookupCache::findAnew(MapType type, const char *name) {
  if (!mesh_ || !name)
    return nullptr;
  forgetIfMapsChanged();
  std::size_t at = askedAt(expected_, type, name) ? expected_ : indexOf(type, name);
  if (at == count_)
    at = append(type, name);
  else if (std::strcmp(entries_[at].text.c_str(), name) != 0)
    answer(entries_[at], name);
  expected_ = at + 1 < count_ ? at + 1 : 0;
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
  entry.map = mesh_->findMap(entry.type, entry.text);
}

void MapLookupCache::forgetIfMapsChanged() {
  if (mapsUnchanged())
    return;
  count_ = 0;
  expected_ = 0;
  mapsAt_ = mesh_->vmaps.data();
  mapCount_ = mesh_->vmaps.size();
}

} // namespace simhost
