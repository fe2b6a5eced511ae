// The effectors' weight of every point, kept while its position and the effectors stay alike.
#include "deform/point_weights.h"

#include <cstring>

#include "deform/effector_weight.h"
#include "model/mixer_instance.h"

namespace {

// The list's head is not an effector that counts, so the walk starts after it; no list at all
// reads as no effectors.
const Effector *firstEffector(const MixerInstance *instance) {
  return instance->effectors ? instance->effectors->nextEffector() : nullptr;
}

// Compared as bits: a NaN is then the same as itself, and -0 differs from +0.
template <typename T> bool sameBits(const T &a, const T &b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

PointWeights::~PointWeights() {
  delete[] settings_;
  delete[] kept_;
  delete[] known_;
}

// To be called before at, which compares only the position and relies on this check for the
// effectors. When nothing has changed, the weights of earlier passes stay usable.
void PointWeights::begin(const MixerInstance *instance, int pointCount) {
  if (pointCount != pointCount_ || settingsChanged(instance)) {
    keepSettings(instance);
    forget(pointCount);
  }
}

// Effectors are compared by their place in the list, so swapping two unlike ones counts as a
// change.
bool PointWeights::settingsChanged(const MixerInstance *instance) const {
  if (!sameBits(clipping_, instance->clipping))
    return true;
  int i = 0;
  for (const Effector *effector = firstEffector(instance); effector;
       effector = effector->nextEffector(), ++i) {
    if (i >= settingCount_)
      return true;
    const Setting &kept = settings_[i];
    if (!sameBits(kept.position.x, effector->position().x) ||
        !sameBits(kept.position.y, effector->position().y) ||
        !sameBits(kept.position.z, effector->position().z) ||
        !sameBits(kept.size, effector->size()) || !sameBits(kept.falloff, effector->falloff()) ||
        !sameBits(kept.easeIn, effector->easeIn()) ||
        !sameBits(kept.easeOut, effector->easeOut()) ||
        !sameBits(kept.intensity, effector->intensity()))
      return true;
  }
  // The loop catches added effectors, and this catches removed ones: with 3 kept and 2 now, i ends
  // at 2 and differs.
  return i != settingCount_;
}

// The effectors are counted first so that the array is replaced only when too small; settingCount_
// may then be less than its capacity.
void PointWeights::keepSettings(const MixerInstance *instance) {
  int count = 0;
  for (const Effector *effector = firstEffector(instance); effector;
       effector = effector->nextEffector())
    ++count;
  if (count > settingCapacity_) {
    delete[] settings_;
    settingCapacity_ = count;
    settings_ = new Setting[settingCapacity_];
  }
  settingCount_ = 0;
  for (const Effector *effector = firstEffector(instance); effector;
       effector = effector->nextEffector())
    settings_[settingCount_++] = {effector->position(), effector->size(),    effector->falloff(),
                                  effector->easeIn(),   effector->easeOut(), effector->intensity()};
  clipping_ = instance->clipping;
}

// Clearing the flags is enough to drop the weights, since at reads a kept entry only where its
// flag is set.
void PointWeights::forget(int pointCount) {
  if (pointCount != pointCount_) {
    delete[] kept_;
    delete[] known_;
    pointCount_ = pointCount > 0 ? pointCount : 0;
    kept_ = new Kept[pointCount_ > 0 ? pointCount_ : 1];
    known_ = new unsigned char[pointCount_ > 0 ? pointCount_ : 1];
  }
  std::memset(known_, 0, static_cast<size_t>(pointCount_ > 0 ? pointCount_ : 1));
}

// An index out of range, such as -1 for a point the map cache does not know, gets its weight
// worked out each time and not kept.
double PointWeights::at(const MixerInstance *instance, int index, const Vec3 &p) {
  if (index >= 0 && index < pointCount_ && known_[index] && sameBits(kept_[index].position, p))
    return kept_[index].weight;
  double weight = clippedEffectorWeight(instance, p);
  if (index >= 0 && index < pointCount_) {
    // Each point keeps just its latest position: moving from A to B and back to A works the weight
    // out three times.
    kept_[index] = {p, weight};
    known_[index] = 1;
  }
  return weight;
}
