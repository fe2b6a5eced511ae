// A map's values read once through the mesh-info calls, kept dense or
// sparse by how many points hold a value.
#include "deform/cached_map.h"

#include "deform/map_values.h"

namespace {

// Below this share of the points holding a value a map is kept sparse.
const int denseShareDivisor = 2;

} // namespace

// Call it once per object: it allocates afresh and counts on from count_.
void CachedMap::read(LWMeshInfo *info, const LWPntID *points, int pointCount) {
  pointCount_ = pointCount;
  present_ = new unsigned char[pointCount > 0 ? pointCount : 1]();
  values_ = new float[3 * (pointCount > 0 ? pointCount : 1)]();
  for (int i = 0; i < pointCount; ++i) {
    float values[maxMapDimension];
    if (!readMapPoint(info, handle_, points[i], values))
      continue;
    present_[i] = 1;
    for (int axis = 0; axis < 3; ++axis)
      values_[3 * i + axis] = values[axis];
    ++count_;
  }
  // Of 10 points, 4 with values give 8 < 10 and go sparse, while 5 stay dense.
  if (count_ * denseShareDivisor < pointCount)
    keepSparse(pointCount);
}

void CachedMap::keepSparse(int pointCount) {
  int *indices = new int[count_ > 0 ? count_ : 1];
  float *values = new float[3 * (count_ > 0 ? count_ : 1)];
  int entry = 0;
  for (int i = 0; i < pointCount; ++i) {
    if (!present_[i])
      continue;
    indices[entry] = i;
    for (int axis = 0; axis < 3; ++axis)
      values[3 * entry + axis] = values_[3 * i + axis];
    ++entry;
  }
  delete[] present_;
  delete[] values_;
  // A null present_ is what sends the readers to the sparse arrays.
  present_ = nullptr;
  indices_ = indices;
  values_ = values;
  runEnds_ = new int[count_ > 0 ? count_ : 1];
  // Backwards, since an entry takes its run's end from the next one: points 3, 4, 5, 9 give ends
  // 3, 3, 3, 4.
  for (int e = count_ - 1; e >= 0; --e)
    runEnds_[e] = e + 1 < count_ && indices_[e + 1] == indices_[e] + 1 ? runEnds_[e + 1] : e + 1;
}

// Binary search for the first entry at or after the index; count_ when there is none.
int CachedMap::firstEntryFrom(int index) const {
  int low = 0, high = count_;
  while (low < high) {
    int middle = low + (high - low) / 2;
    if (indices_[middle] < index)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

const float *CachedMap::sparseAt(int index) {
  // The cursor fits when the entry before it is below the index and its own is not; asking again
  // for a point just found fails this and searches anew.
  bool inOrder = (cursor_ == 0 || indices_[cursor_ - 1] < index) &&
                 (cursor_ == count_ || indices_[cursor_] >= index);
  if (!inOrder)
    cursor_ = firstEntryFrom(index);
  if (cursor_ < count_ && indices_[cursor_] == index)
    return values_ + 3 * cursor_++;
  return nullptr;
}
