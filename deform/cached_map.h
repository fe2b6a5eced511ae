// One map's first three values per point, as the per-point read leaves them
// (zero beyond the map's dimension). Dense: indexed by point, with a flag per
// point. Sparse: the points holding a value, ascending, beside their values;
// reading in point order walks a cursor, so a point costs one comparison.
#pragma once

#include "host/host_services.h"

class CachedMap {
public:
  CachedMap(void *handle, CachedMap *next) : handle_(handle), next_(next) {}
  virtual ~CachedMap() {
    delete[] present_;
    delete[] indices_;
    delete[] runEnds_;
    delete[] values_;
  }
  CachedMap(const CachedMap &) = delete;
  CachedMap &operator=(const CachedMap &) = delete;

  void read(LWMeshInfo *info, const LWPntID *points, int pointCount);
  // The point's three values, or null when it has none.
  const float *at(int index) {
    if (present_)
      return present_[index] ? values_ + 3 * index : nullptr;
    return sparseAt(index);
  }
  // The values of every point, three per point, when each point holds one;
  // else null.
  const float *completeValues() const {
    return present_ && count_ == pointCount_ ? values_ : nullptr;
  }
  // The values of the points in [begin, end), as runs of consecutive points
  // (ascending): visit(first, count, values) with count points' values, three
  // each, so that a map holding a region of the mesh goes through it in
  // vector loops and the cost follows the values the map holds. *entry
  // carries a sparse map's place from one range to the next when the ranges
  // follow each other; -1 has it found.
  template <typename Visit> void forEachRunIn(int begin, int end, int *entry, Visit visit) const {
    if (present_) {
      for (int i = begin; i < end;) {
        if (!present_[i]) {
          ++i;
          continue;
        }
        int first = i;
        while (i < end && present_[i])
          ++i;
        visit(first, i - first, values_ + 3 * first);
      }
      return;
    }
    int e = *entry >= 0 ? *entry : firstEntryFrom(begin);
    while (e < count_ && indices_[e] < end) {
      int first = indices_[e];
      int count = runEnds_[e] - e;
      if (count > end - first)
        count = end - first;
      visit(first, count, values_ + 3 * e);
      e += count;
    }
    *entry = e;
  }

  void *handle() const { return handle_; }
  CachedMap *next() const { return next_; }
  void setNext(CachedMap *next) { next_ = next; }
  bool used = false;

private:
  const float *sparseAt(int index);
  int firstEntryFrom(int index) const;
  void keepSparse(int pointCount);

  void *handle_;
  CachedMap *next_;
  unsigned char *present_ = nullptr;
  int *indices_ = nullptr;
  // Per entry: the entry past the end of its run of consecutive points.
  int *runEnds_ = nullptr;
  float *values_ = nullptr;
  int pointCount_ = 0;
  int count_ = 0;
  int cursor_ = 0;
};
