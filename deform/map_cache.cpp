// The object's vertex-map values copied once into the plug-in's own arrays.
#include "deform/map_cache.h"

#include "deform/cached_map.h"
#include "deform/map_values.h"
#include "model/morph_key.h"

namespace {

// The upper half of the product is kept because the id's low bits have been carried into it.
// Callers mask the result with slotMask_.
unsigned int hashOf(LWPntID point) {
  unsigned long long bits = reinterpret_cast<unsigned long long>(point);
  return static_cast<unsigned int>((bits * 0x9E3779B97F4A7C15ull) >> 32);
}

} // namespace

MapCache::MapCache() = default;

// clearMaps only sets the binding count back to zero, so the bindings array outlives rebuilds and
// has to be freed here.
MapCache::~MapCache() {
  clearMaps();
  clearPoints();
  delete[] bindings_;
}

void MapCache::markStale() {
  stale_ = true;
}

int MapCache::checkedPointIndex(const LWDisplacementAccess *access) {
  if (!access || !access->info)
    return -1;
  if (stale_ || access->info != info_) {
    // A stale cache whose mesh proves unchanged keeps its points and map values. Only bound_ is
    // dropped, so the names are looked up again before the next read.
    if (meshChanged(access->info))
      rebuildPoints(access->info);
    stale_ = false;
    bound_ = false;
  }
  LWPntID point = access->point;
  // With 4 points, nextExpected_ is 4 after the last one and the range test keeps points_[4] from
  // being read. The next pass's first point is then hashed to 0, and the second is expected at 1.
  int index = nextExpected_ < pointCount_ && points_[nextExpected_] == point ? nextExpected_
                                                                             : hashedIndex(point);
  // A miss is remembered rather than acted on: this point gets -1, and the next check that reaches
  // meshChanged rebuilds the table.
  missed_ = missed_ || index < 0;
  nextExpected_ = index + 1;
  return index;
}

bool MapCache::meshChanged(LWMeshInfo *info) const {
  return info != info_ || !points_ || missed_ || info->numPoints(info) != pointCount_;
}

size_t MapCache::collectPoint(void *data, LWPntID point) {
  MapCache *cache = static_cast<MapCache *>(data);
  // A nonzero answer ends the scan, so a host that scans more points than it counted cannot write
  // past the array.
  if (cache->nextExpected_ >= cache->pointCount_)
    return 1;
  cache->points_[cache->nextExpected_++] = point;
  return 0;
}

void MapCache::rebuildPoints(LWMeshInfo *info) {
  // The maps go first, since their values are stored by the old points' indices.
  clearMaps();
  clearPoints();
  info_ = info;
  missed_ = false;
  int count = info->numPoints(info);
  pointCount_ = count > 0 ? count : 0;
  points_ = new LWPntID[pointCount_ > 0 ? pointCount_ : 1];
  // During the scan nextExpected_ serves as collectPoint's write position, so afterwards it holds
  // the number of points really stored.
  nextExpected_ = 0;
  info->scanPoints(info, collectPoint, this);
  pointCount_ = nextExpected_; // a host that scans fewer points than it counts
  nextExpected_ = 0;
  // The size is a power of two, so that a mask can replace a division, and at least twice the
  // point count. For 5 points it goes 2, 4, 8, 16, and the mask is 15.
  unsigned long long size = 2;
  while (size < 2ull * static_cast<unsigned long long>(pointCount_))
    size *= 2;
  slotMask_ = static_cast<unsigned int>(size - 1);
  slots_ = new int[size]();
  for (int i = 0; i < pointCount_; ++i) {
    unsigned int slot = hashOf(points_[i]) & slotMask_;
    while (slots_[slot] != 0)
      slot = (slot + 1) & slotMask_;
    slots_[slot] = i + 1;
  }
}

int MapCache::hashedIndex(LWPntID point) const {
  if (!slots_)
    return -1;
  // The probe steps as rebuildPoints did when filling. It must end, because at least half of the
  // slots are empty.
  for (unsigned int slot = hashOf(point) & slotMask_;; slot = (slot + 1) & slotMask_) {
    int entry = slots_[slot];
    if (entry == 0)
      return -1;
    if (points_[entry - 1] == point)
      return entry - 1;
  }
}

void MapCache::clearPoints() {
  delete[] points_;
  delete[] slots_;
  points_ = nullptr;
  slots_ = nullptr;
  pointCount_ = 0;
  nextExpected_ = 0;
  info_ = nullptr;
}

// The bindings and weightMap_ point into this list, so they are reset together with it. bound_
// turns false so that needsBinding asks for new ones.
void MapCache::clearMaps() {
  while (maps_) {
    CachedMap *next = maps_->next();
    delete maps_;
    maps_ = next;
  }
  bindingCount_ = 0;
  weightMap_ = nullptr;
  weightName_ = nullptr;
  bound_ = false;
}

// The maps stay in the list, only unmarked: mapFor marks those still wanted, and finishBinding
// frees the others. A map with an unchanged handle is therefore not read again.
void MapCache::clearBindings() {
  bindingCount_ = 0;
  weightName_ = nullptr;
  weightMap_ = nullptr;
  for (CachedMap *map = maps_; map; map = map->next())
    map->used = false;
}

// Names that lead to the same handle share one copy. A null handle gives a null map, which later
// reads as no value.
CachedMap *MapCache::mapFor(void *handle) {
  if (!handle)
    return nullptr;
  for (CachedMap *map = maps_; map; map = map->next())
    if (map->handle() == handle) {
      map->used = true;
      return map;
    }
  maps_ = new CachedMap(handle, maps_);
  maps_->read(info_, points_, pointCount_);
  maps_->used = true;
  return maps_;
}

// Room grows 16, 32, 64 and so on, so adding many morphs copies the array only a few times.
void MapCache::growBindings() {
  int capacity = bindingCapacity_ > 0 ? 2 * bindingCapacity_ : 16;
  Binding *grown = new Binding[capacity];
  for (int i = 0; i < bindingCount_; ++i)
    grown[i] = bindings_[i];
  delete[] bindings_;
  bindings_ = grown;
  bindingCapacity_ = capacity;
}

void MapCache::bindMorph(const MorphKey *key, const char *name) {
  if (!info_)
    return;
  if (bindingCount_ == bindingCapacity_)
    growBindings();
  void *map = info_->pntVLookup(info_, LWVMAP_MORF, name);
  bool absolute = !map;
  if (absolute)
    map = info_->pntVLookup(info_, LWVMAP_SPOT, name);
  // A key without a map of either kind still takes a binding. Skipping it would shift the numbers
  // of all later morphs against forEveryMorph's order.
  bindings_[bindingCount_++] = {key, name, mapFor(map), absolute};
}

void MapCache::bindWeight(const char *name) {
  // The name is kept even when no map is found, so that timeWeight can answer "no value" itself
  // instead of sending the caller to the host.
  weightName_ = name;
  weightMap_ = name && info_ ? mapFor(info_->pntVLookup(info_, LWVMAP_WGHT, name)) : nullptr;
}

void MapCache::finishBinding() {
  bound_ = true;
  CachedMap *kept = nullptr;
  while (maps_) {
    CachedMap *map = maps_;
    // The next map is read before this one is relinked or deleted. Relinking reverses the list,
    // which does no harm because mapFor searches by handle.
    maps_ = map->next();
    if (map->used) {
      map->setNext(kept);
      kept = map;
    } else {
      delete map;
    }
  }
  maps_ = kept;
}

bool MapCache::morphOffset(int binding, const MorphKey *key, int index,
                           const LWDisplacementAccess *access, Vec3 *offset) {
  // Names are compared as pointers, so equal text at another address also sends the caller to the
  // host.
  if (binding >= bindingCount_ || bindings_[binding].key != key ||
      bindings_[binding].name != key->morphName() || index < 0)
    return false;
  const Binding &bound = bindings_[binding];
  const float *values = bound.map ? bound.map->at(index) : nullptr;
  *offset = offsetFromValues(values, bound.absolute, access);
  return true;
}

// True with *has false means the point has no weight, which pointDelay turns into a delay of 0.
// False makes it ask the host.
bool MapCache::timeWeight(const char *name, int index, bool *has, float *weight) {
  if (name != weightName_ || index < 0)
    return false;
  const float *values = weightMap_ ? weightMap_->at(index) : nullptr;
  *has = values != nullptr;
  *weight = values ? values[0] : 0.0f;
  return true;
}
