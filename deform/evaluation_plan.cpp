#include "deform/evaluation_plan.h"

#include <cmath>

#include "deform/block_sums.h"
#include "deform/cached_map.h"
#include "deform/effector_weight.h"
#include "deform/map_cache.h"
#include "deform/map_values.h"
#include "deform/sequence_time.h"
#include "deform/vec3_math.h"
#include "model/mixer_instance.h"

namespace {

// Points worked out ahead at a time: small enough for the sums to stay in
// the nearest cache while each map adds to them.
const int blockSize = 1024;
const int blockFloats = 3 * blockSize;

} // namespace

EvaluationPlan::~EvaluationPlan() {
  delete[] morphs_;
  delete[] entries_;
  delete[] mixAhead_;
}

void EvaluationPlan::build(const MixerInstance *instance, const MapCache *cache, int index) {
  ready_ = false;
  if (!instance || !cache || index < 0 || !instance->keys || !instance->slots ||
      (instance->groups && instance->groups->nextGroup()))
    return;
  if (!resolve(instance, cache))
    return;
  weightPerPoint_ = instance->effectors && instance->effectors->nextEffector();
  constantWeight_ = weightPerPoint_ ? 0.0 : clippedEffectorWeight(instance, Vec3());
  if (weightPerPoint_)
    weights_.begin(instance, cache->pointCount());
  planSequence(instance);
  planSumAhead(cache->pointCount());
  planSequenceAhead();
  planMoveAhead(instance);
  ready_ = true;
  next_ = index;
}

void EvaluationPlan::reserve(int count) {
  if (count <= capacity_)
    return;
  delete[] morphs_;
  delete[] entries_;
  capacity_ = count;
  morphs_ = new Morph[capacity_];
  entries_ = new int[capacity_];
}

// The table follows the lists in the order the cache bound them: every key,
// then every slot.
bool EvaluationPlan::resolve(const MixerInstance *instance, const MapCache *cache) {
  reserve(cache->bindingCount());
  int binding = 0;
  keyCount_ = slotCount_ = 0;
  bool matches = true;
  auto add = [&](MorphKey *key, LWTextureID mask) {
    matches = matches && binding < cache->bindingCount() && cache->boundKey(binding) == key &&
              cache->boundName(binding) == key->morphName();
    if (matches)
      morphs_[binding] = {key, cache->boundMap(binding), cache->boundAbsolute(binding),
                          key->value(), mask};
    ++binding;
  };
  for (MorphKey *key = instance->keys->nextKey(); key; key = key->nextKey(), ++keyCount_)
    add(key, nullptr);
  for (MixerSlot *slot = instance->slots->nextSlot(); slot; slot = slot->nextSlot(), ++slotCount_)
    add(slot, slot->maskTexture());
  if (instance->slotCount <= 0)
    slotCount_ = 0; // the mixer adds nothing until the frame counts its slots
  return matches && binding == cache->bindingCount();
}

void EvaluationPlan::planSequence(const MixerInstance *instance) {
  if (instance->keyCount <= 0) {
    sequence_ = noSequence;
    return;
  }
  if (timeWeightMapName(instance)) {
    sequence_ = spanPerPoint;
    return;
  }
  sequence_ = fixedSpan;
  double delay = 0.0;
  span_ = findSequenceSpan(instance->keys, sequenceFrame(instance, delay) - delay,
                           instance->interpolation);
  MorphKey *keys[4] = {span_.before, span_.start, span_.end, span_.after};
  for (int i = 0; i < 4; ++i)
    spanKeys_[i] = spanKey(keys[i]);
  planEmptySpan();
}

EvaluationPlan::SpanKey EvaluationPlan::spanKey(const MorphKey *key) const {
  SpanKey found = {nullptr, Vec3()};
  if (!key)
    return found;
  for (int i = 0; i < keyCount_; ++i)
    if (morphs_[i].key == key)
      found.morph = &morphs_[i];
  if (!found.morph)
    found.fixed = key->scaledOffset(0);
  return found;
}

// A slot's share is summable ahead when it cannot depend on the point's
// position: no positions to make offsets of, no texture mask. A slot whose
// map is missing adds nothing, whatever its kind.
bool EvaluationPlan::summable(const Morph &slot) {
  return (!slot.map || !slot.absolute) && !slot.mask && std::isfinite(slot.value);
}

// Summing ahead keeps each point's additions in slot order, and leaves out
// only the shares of points without a value: those are zero (the value being
// finite), and adding a zero never changes a sum that started at +0.
void EvaluationPlan::planSumAhead(int pointCount) {
  pointCount_ = pointCount;
  const Morph *slots = morphs_ + keyCount_;
  aheadCount_ = 0;
  while (aheadCount_ < slotCount_ && summable(slots[aheadCount_]))
    ++aheadCount_;
  for (int i = 0; i < aheadCount_; ++i)
    entries_[i] = -1;
  if (aheadCount_ > 0 && !mixAhead_)
    mixAhead_ = new double[blockFloats];
  blockBegin_ = blockEnd_ = 0;
}

// A sequence read at one frame whose span's keys hold offsets (not
// positions) does not depend on the point's position: it is interpolated
// ahead for a block of points.
void EvaluationPlan::planSequenceAhead() {
  // The span's keys are made only for a sequence read at one frame.
  interpolatesAhead_ = sequence_ == fixedSpan;
  if (!interpolatesAhead_)
    return;
  SequenceAhead::Key keys[4];
  for (int i = 0; i < 4; ++i) {
    const Morph *morph = spanKeys_[i].morph;
    if (morph && morph->map && morph->absolute)
      interpolatesAhead_ = false; // its positions become offsets from the point's
    keys[i].fixedKey = !morph;
    keys[i].fixed = spanKeys_[i].fixed;
    keys[i].map = morph ? morph->map : nullptr;
    keys[i].value = morph ? morph->value : 0.0;
  }
  if (interpolatesAhead_)
    sequenceAhead_.plan(span_, keys, blockSize);
}

void EvaluationPlan::planMoveAhead(const MixerInstance *instance) {
  moveAhead_ = aheadCount_ == slotCount_ && (sequence_ == noSequence || interpolatesAhead_);
  affectSequence_ = instance->affectSequence != 0;
  affectMixer_ = instance->affectMixer != 0;
}

void EvaluationPlan::fillBlock(int begin) {
  int end = pointCount_ - begin > blockSize ? begin + blockSize : pointCount_;
  blockBegin_ = begin;
  blockEnd_ = end;
  if (aheadCount_ > 0)
    sumMixAhead(begin, end);
  if (interpolatesAhead_)
    sequenceAhead_.interpolate(begin, end);
}

void EvaluationPlan::sumMixAhead(int begin, int end) {
  double *sums = mixAhead_;
  int floats = 3 * (end - begin);
  for (int i = 0; i < floats; ++i)
    sums[i] = 0.0;
  const Morph *slots = morphs_ + keyCount_;
  // Consecutive maps holding every point go through the block together.
  const float *run[4];
  double runWeights[4];
  int runLength = 0;
  auto flush = [&] {
    addWeightedValues(sums, floats, run, runWeights, runLength);
    runLength = 0;
  };
  for (int s = 0; s < aheadCount_; ++s) {
    if (!slots[s].map)
      continue;
    double value = slots[s].value;
    if (const float *all = slots[s].map->completeValues()) {
      run[runLength] = all + 3 * begin;
      runWeights[runLength++] = value;
      if (runLength == 4)
        flush();
      continue;
    }
    flush();
    slots[s].map->forEachRunIn(
        begin, end, &entries_[s], [&](int first, int count, const float *values) {
          addWeightedRun(sums + 3 * (first - begin), 3 * count, values, value);
        });
  }
  flush();
}

const float *EvaluationPlan::valuesAt(const Morph &morph, int index) const {
  return morph.map ? morph.map->at(index) : nullptr;
}

Vec3 EvaluationPlan::scaledOffsetOf(const Morph &morph, const float *values,
                                    const LWDisplacementAccess *access) const {
  Vec3 offset = offsetFromValues(values, morph.absolute, access);
  return Vec3(offset.x * morph.value, offset.y * morph.value, offset.z * morph.value);
}

// A point where none of the span's keys has a value reads the same zero
// offsets as every other such point: its displacement is worked out once.
void EvaluationPlan::planEmptySpan() {
  Vec3 keys[4];
  for (int i = 0; i < 4; ++i)
    keys[i] = spanKeys_[i].morph ? scaledOffsetOf(*spanKeys_[i].morph, nullptr, nullptr)
                                 : spanKeys_[i].fixed;
  emptySpan_ = spanDisplacement(span_, keys);
}

Vec3 EvaluationPlan::sequenceAt(const MixerInstance *instance, MapCache *cache,
                                const LWDisplacementAccess *access, int index) {
  if (sequence_ == spanPerPoint) {
    for (int k = 0; k < keyCount_; ++k)
      morphs_[k].key->setOffset(
          0, offsetFromValues(valuesAt(morphs_[k], index), morphs_[k].absolute, access));
    return sequencePart(instance, pointDelay(instance, cache, access, index));
  }
  if (sequence_ == noSequence)
    return Vec3();
  const float *values[4] = {};
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    values[i] = spanKeys_[i].morph ? valuesAt(*spanKeys_[i].morph, index) : nullptr;
    any = any || values[i];
  }
  if (!any)
    return emptySpan_;
  Vec3 keys[4];
  for (int i = 0; i < 4; ++i)
    keys[i] = spanKeys_[i].morph ? scaledOffsetOf(*spanKeys_[i].morph, values[i], access)
                                 : spanKeys_[i].fixed;
  return spanDisplacement(span_, keys);
}

Vec3 EvaluationPlan::mixAt(const LWDisplacementAccess *access, int index, const Vec3 &p) {
  Vec3 sum;
  if (aheadCount_ > 0)
    sum = aheadAt(mixAhead_, index);
  const Morph *slots = morphs_ + keyCount_;
  for (int s = aheadCount_; s < slotCount_; ++s) {
    Vec3 share = scaledOffsetOf(slots[s], valuesAt(slots[s], index), access);
    if (!vec3::isZero(share) && slots[s].mask)
      share = vec3::scale(share, textureMask(slots[s].mask, p));
    sum = vec3::add(sum, share);
  }
  return sum;
}

PointParts EvaluationPlan::partsAt(const MixerInstance *instance, MapCache *cache,
                                   const LWDisplacementAccess *access, int index) {
  Vec3 p(access->source[0], access->source[1], access->source[2]);
  PointParts parts;
  parts.weight = weightPerPoint_ ? weights_.at(instance, index, p) : constantWeight_;
  blockHolding(index);
  parts.sequence = interpolatesAhead_ ? aheadAt(sequenceAhead_.values(), index)
                                      : sequenceAt(instance, cache, access, index);
  parts.mix = mixAt(access, index, p);
  return parts;
}
