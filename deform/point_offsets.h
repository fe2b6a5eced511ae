// One point's morph offsets as read from the maps, by binding (every key,
// then every slot, then every group's members: the map cache's order), and
// each group's summed members at that point. Scratch of the deformation,
// rewritten at every point it walks: the model's records hold only what is
// saved or shown.
#pragma once

#include "model/vec3.h"

class PointOffsets {
public:
  PointOffsets() = default;
  virtual ~PointOffsets();
  PointOffsets(const PointOffsets &) = delete;
  PointOffsets &operator=(const PointOffsets &) = delete;

  // Room for that many bindings and groups; what was held before may be lost.
  void resize(int bindings, int groups);
  Vec3 &operator[](int binding) { return offsets_[binding]; }
  // The offsets from that binding on: a run of slots or a group's members.
  const Vec3 *from(int binding) const { return offsets_ + binding; }
  Vec3 &groupSum(int group) { return groupSums_[group]; }

private:
  Vec3 *offsets_ = nullptr;
  int capacity_ = 0;
  Vec3 *groupSums_ = nullptr;
  int groupCapacity_ = 0;
};
