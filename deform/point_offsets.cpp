// The point's offsets, grown to the largest count asked for and kept.
#include "deform/point_offsets.h"

namespace {

void grow(Vec3 **values, int *capacity, int count) {
  if (count <= *capacity)
    return;
  delete[] * values;
  *values = new Vec3[count];
  *capacity = count;
}

} // namespace

PointOffsets::~PointOffsets() {
  delete[] offsets_;
  delete[] groupSums_;
}

void PointOffsets::resize(int bindings, int groups) {
  grow(&offsets_, &capacity_, bindings);
  grow(&groupSums_, &groupCapacity_, groups);
}
