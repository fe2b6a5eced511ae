// The next block's maps brought toward the core while the points before it are moved.
#include "deform/block_prefetch.h"

void BlockPrefetch::clear() {
  count_ = 0;
  at_ = 0;
}

void BlockPrefetch::add(const float *values) {
  if (!values || count_ == mostMaps)
    return;
  for (int m = 0; m < count_; ++m)
    if (maps_[m] == values)
      return;
  maps_[count_++] = values;
}

// The last level of cache of a current desktop or server processor (32 MB
// on the machines the benchmarks ran on): maps beyond it together are read
// from memory at every frame.
void BlockPrefetch::keepBeyondCache(int pointCount) {
  const double cacheBytes = 32.0 * 1024 * 1024;
  if (double(count_) * double(pointCount) * 3 * sizeof(float) <= cacheBytes)
    clear();
}

void BlockPrefetch::start(int begin, int end, int blockSize) {
  at_ = 0;
  if (count_ == 0 || begin >= end || blockSize <= 0)
    return;
  blockBegin_ = begin;
  blockEnd_ = end;
  int linesPerMap = (3 * (end - begin) * int(sizeof(float))) / lineBytes + 2;
  linesPerStep_ = (count_ * linesPerMap + blockSize - 1) / blockSize;
  map_ = 0;
  at_ = rangeOf(map_, &end_);
}

void BlockPrefetch::stepLines() {
  for (int i = 0; at_ && i < linesPerStep_; ++i) {
    __builtin_prefetch(reinterpret_cast<const void *>(at_), 0, 2);
    at_ += lineBytes;
    if (at_ >= end_)
      nextMap();
  }
}

void BlockPrefetch::nextMap() {
  at_ = ++map_ < count_ ? rangeOf(map_, &end_) : 0;
}

// The map's lines holding the block's values, from the start of the line
// holding the first.
std::uintptr_t BlockPrefetch::rangeOf(int map, std::uintptr_t *end) const {
  const float *values = maps_[map];
  *end = reinterpret_cast<std::uintptr_t>(values + 3 * blockEnd_);
  auto first = reinterpret_cast<std::uintptr_t>(values + 3 * blockBegin_);
  return first & ~std::uintptr_t(lineBytes - 1);
}
