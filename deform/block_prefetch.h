// The maps the next block of points will be summed from, brought toward the
// core a few cache lines at a time while the points of the block before are
// moved one by one. Maps too big to stay in the processor's cache from one
// frame to the next come from memory, which a block's sums alone would wait
// for and the points' moves leave idle; spread over the moves, the reads of
// the next block overlap them. Maps that do stay gain nothing from it and
// would pay for the instructions, so they are not brought in.
#pragma once

#include <cstdint>

class BlockPrefetch {
public:
  BlockPrefetch() = default;
  virtual ~BlockPrefetch() = default;
  BlockPrefetch(const BlockPrefetch &) = delete;
  BlockPrefetch &operator=(const BlockPrefetch &) = delete;

  // For a pass: no maps yet.
  void clear();
  // A map holding every point, three values each, that each block reads;
  // the same map twice, or more maps than the nearer caches hold beside the
  // block being summed, are left out.
  void add(const float *values);
  // After the maps are added: forgets them when all of them together, over
  // pointCount points, stay in the cache between frames.
  void keepBeyondCache(int pointCount);
  // The next block is [begin, end) of at most blockSize points (empty: none);
  // step then brings its lines in, spread over blockSize points.
  void start(int begin, int end, int blockSize);
  // A point's share of the lines still to bring in: no more than a test
  // where there are none.
  void step() {
    if (at_)
      stepLines();
  }

private:
  static constexpr int lineBytes = 64;
  static constexpr int mostMaps = 32;

  void stepLines();
  void nextMap();
  std::uintptr_t rangeOf(int map, std::uintptr_t *end) const;

  const float *maps_[mostMaps] = {};
  int count_ = 0;
  // The block being brought in, and the map of it under way.
  int blockBegin_ = 0;
  int blockEnd_ = 0;
  int map_ = 0;
  int linesPerStep_ = 0;
  // Addresses as numbers: a prefetch reads nothing, and the lines asked for
  // may start before a map's first value.
  std::uintptr_t at_ = 0;
  std::uintptr_t end_ = 0;
};
