// The object's vertex-map values in the plug-in's own arrays, so that a
// point's value in a key's map costs an index instead of a look-up by name, a
// select and a read through the host. The host's answers cannot change while
// the mesh and the maps' handles stay the same, so the values read once are
// the values every later read would give.
//
// Built through the mesh-info calls, and the only place outside the scan of
// map names that makes them during a frame. The cache is checked at the first
// point of every pass over the mesh and after every newTime: the mesh info and
// its point count (a change rebuilds everything) and, by one look-up per name,
// each binding's map handle (a new handle is read anew).
#pragma once

#include "host/host_services.h"
#include "model/vec3.h"

class MorphKey;
class CachedMap;

class MapCache {
public:
  MapCache();
  virtual ~MapCache();
  MapCache(const MapCache &) = delete;
  MapCache &operator=(const MapCache &) = delete;

  // The next point checks the cache against the mesh again.
  void markStale();

  // The point's place in the mesh's scan order, or -1 when the cache cannot
  // answer for it (no mesh yet, a stale cache, an unknown point). The expected
  // point is the one after the previous; others are found by hashing.
  int pointIndex(const LWDisplacementAccess *access) {
    if (isNextPoint(access))
      return nextExpected_++;
    return checkedPointIndex(access);
  }
  // Whether the bindings must be made again before the point is read: after
  // a check of the mesh, and at the first point of every pass.
  bool needsBinding(int index) const { return index == 0 || !bound_; }
  // Whether pointIndex would answer index for the point, with no binding
  // needed before it is read. Changes nothing; take then takes the point.
  bool expects(const LWDisplacementAccess *access, int index) const {
    return index == nextExpected_ && !needsBinding(index) && isNextPoint(access);
  }
  void take(int index) { nextExpected_ = index + 1; }

  // Rebinding: clear, then bind every key and slot in the order they are read.
  void clearBindings();
  // The key's map as the per-point read finds it: MORF by its name, else SPOT
  // (whose positions are made offsets from the incoming position).
  void bindMorph(const MorphKey *key, const char *name);
  // The WGHT map of that name (null: none) for the sequence's time weight.
  void bindWeight(const char *name);
  // Ends the binding; maps no binding uses any more are freed.
  void finishBinding();

  // The key's offset at the point of that index into offset, as the per-point
  // read gives it. False, offset untouched, when binding number binding is not
  // this key's (the caller then asks the host).
  bool morphOffset(int binding, const MorphKey *key, int index, const LWDisplacementAccess *access,
                   Vec3 *offset);
  // The bindings as the last pass made them, for the frame's evaluation plan.
  int bindingCount() const { return bindingCount_; }
  const MorphKey *boundKey(int binding) const { return bindings_[binding].key; }
  const char *boundName(int binding) const { return bindings_[binding].name; }
  // Null when the key has no map of its name.
  CachedMap *boundMap(int binding) const { return bindings_[binding].map; }
  // Whether the bound map holds positions (SPOT) rather than offsets.
  bool boundAbsolute(int binding) const { return bindings_[binding].absolute; }
  int pointCount() const { return pointCount_; }

  // The weight map bound under that name: false when another name is asked.
  // Otherwise *has tells whether the point has a value, *weight holds it.
  bool timeWeight(const char *name, int index, bool *has, float *weight);

private:
  struct Binding {
    const MorphKey *key;
    const char *name;
    CachedMap *map;
    bool absolute;
  };

  bool meshChanged(LWMeshInfo *info) const;
  void rebuildPoints(LWMeshInfo *info);
  void clearPoints();
  void clearMaps();
  int hashedIndex(LWPntID point) const;
  int checkedPointIndex(const LWDisplacementAccess *access);
  // Whether the point is the one after the previous in a cache that holds
  // the mesh as it is.
  bool isNextPoint(const LWDisplacementAccess *access) const {
    return access && access->info && access->info == info_ && !stale_ &&
           nextExpected_ < pointCount_ && points_[nextExpected_] == access->point;
  }
  CachedMap *mapFor(void *handle);
  void growBindings();
  static size_t collectPoint(void *data, LWPntID point);

  LWMeshInfo *info_ = nullptr;
  bool stale_ = true;
  int pointCount_ = 0;
  LWPntID *points_ = nullptr;
  int *slots_ = nullptr; // the hash table: index + 1 per slot, 0 empty
  unsigned int slotMask_ = 0;
  int nextExpected_ = 0;
  CachedMap *maps_ = nullptr;
  Binding *bindings_ = nullptr;
  int bindingCount_ = 0;
  int bindingCapacity_ = 0;
  bool bound_ = false;
  // A point not in the table was asked for: the next check reads the points again.
  bool missed_ = false;
  const char *weightName_ = nullptr;
  CachedMap *weightMap_ = nullptr;
};
