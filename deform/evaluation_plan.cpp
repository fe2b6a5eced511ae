// The frame's plan: what every point of a pass reads alike, resolved once at its first point.
#include "deform/evaluation_plan.h"
#include "deform/incoming_position.h"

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
  delete[] groups_;
  delete[] groupAhead_;
}

void EvaluationPlan::build(const MixerInstance *instance, const MapCache *cache, int index) {
  ready_ = false;
  updateQuickEnd();
  if (!instance || !cache || index < 0 || !instance->keys || !instance->slots)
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
  planPrefetch();
  ready_ = true;
  next_ = index;
  updateQuickEnd();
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

void EvaluationPlan::reserveGroups(int count) {
  if (count <= groupCapacity_)
    return;
  delete[] groups_;
  groupCapacity_ = count;
  groups_ = new GroupPart[groupCapacity_];
}

// The table follows the lists in the order the cache bound them: every key,
// then every slot, then every group's members. A key or slot named after a
// group stands for it (found once here, not at every point); a member never
// does.
bool EvaluationPlan::resolve(const MixerInstance *instance, const MapCache *cache) {
  reserve(cache->bindingCount());
  groupIndex_.build(instance->groups);
  reserveGroups(groupIndex_.count());
  int binding = 0;
  keyCount_ = slotCount_ = 0;
  bool matches = true;
  auto add = [&](MorphKey *key, LWTextureID mask, int group) {
    matches = matches && binding < cache->bindingCount() && cache->boundKey(binding) == key &&
              cache->boundName(binding) == key->morphName();
    if (matches)
      morphs_[binding] = {
          key, cache->boundMap(binding), cache->boundAbsolute(binding), key->value(), mask, group};
    ++binding;
  };
  auto groupOf = [this](const MorphKey *key) {
    return key->isGroupRef() ? groupIndex_.find(key->morphName()) : -1;
  };
  for (MorphKey *key = instance->keys->nextKey(); key; key = key->nextKey(), ++keyCount_)
    add(key, nullptr, groupOf(key));
  for (MixerSlot *slot = instance->slots->nextSlot(); slot; slot = slot->nextSlot(), ++slotCount_)
    add(slot, slot->maskTexture(), groupOf(slot));
  for (int g = 0; g < groupIndex_.count(); ++g) {
    GroupPart &group = groups_[g];
    group = {binding, 0, false, -1, Vec3(), -1};
    MixerSlot *head = groupIndex_.group(g)->slots();
    for (MixerSlot *member = head ? head->nextSlot() : nullptr; member;
         member = member->nextSlot(), ++group.count)
      add(member, member->maskTexture(), -1);
  }
  if (instance->slotCount <= 0)
    slotCount_ = 0; // the mixer adds nothing until the frame counts its slots
  morphCount_ = binding;
  return matches && binding == cache->bindingCount();
}

bool EvaluationPlan::keysStandForGroups() const {
  for (int k = 0; k < keyCount_; ++k)
    if (morphs_[k].group >= 0)
      return true;
  return false;
}

void EvaluationPlan::planSequence(const MixerInstance *instance) {
  if (instance->keyCount <= 0) {
    sequence_ = noSequence;
    return;
  }
  if (timeWeightMapName(instance) || keysStandForGroups()) {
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
    found.fixed = vec3::scale(Vec3(), key->value()); // the head: no offset
  return found;
}

// A slot's share is summable ahead when it cannot depend on the point's
// position: no positions to make offsets of, no texture mask. A slot whose
// map is missing adds nothing, whatever its kind.
bool EvaluationPlan::summable(const Morph &slot) {
  return (!slot.map || !slot.absolute) && !slot.mask && std::isfinite(slot.value);
}

// A slot standing for a group is summable ahead when its group's members
// are; its own value scales the group's sum at every point, so it may take
// any value.
bool EvaluationPlan::summableAhead(const Morph &slot) const {
  if (slot.group < 0)
    return summable(slot);
  return !slot.mask && groups_[slot.group].summable;
}

// Summing ahead keeps each point's additions in slot order, and leaves out
// only the shares of points without a value: those are zero (the value being
// finite), and adding a zero never changes a sum that started at +0. A
// group's sum, like the walk's, starts at +0 too.
void EvaluationPlan::planSumAhead(int pointCount) {
  pointCount_ = pointCount;
  bool anyGroupAhead = false;
  for (int g = 0; g < groupIndex_.count(); ++g) {
    GroupPart &group = groups_[g];
    group.summable = true;
    for (int m = group.first; m < group.first + group.count; ++m)
      group.summable = group.summable && summable(morphs_[m]);
  }
  const Morph *slots = morphs_ + keyCount_;
  aheadCount_ = 0;
  for (; aheadCount_ < slotCount_ && summableAhead(slots[aheadCount_]); ++aheadCount_)
    anyGroupAhead = anyGroupAhead || slots[aheadCount_].group >= 0;
  for (int i = 0; i < morphCount_; ++i)
    entries_[i] = -1;
  if (aheadCount_ > 0 && !mixAhead_)
    mixAhead_ = new double[blockFloats];
  if (anyGroupAhead && !groupAhead_)
    groupAhead_ = new double[blockFloats];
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
  movesBothParts_ = interpolatesAhead_ && aheadCount_ > 0 && affectSequence_ && affectMixer_;
}

// The maps holding every point that a block worked out ahead reads.
void EvaluationPlan::planPrefetch() {
  prefetch_.clear();
  if (!moveAhead_)
    return; // only the points moved from their block step the prefetch
  const Morph *slots = morphs_ + keyCount_;
  for (int s = 0; s < aheadCount_; ++s) {
    if (slots[s].group >= 0)
      prefetchGroup(groups_[slots[s].group]);
    else if (slots[s].map)
      prefetch_.add(slots[s].map->completeValues());
  }
  if (interpolatesAhead_)
    for (const SpanKey &key : spanKeys_)
      if (key.morph && key.morph->map)
        prefetch_.add(key.morph->map->completeValues());
  prefetch_.keepBeyondCache(pointCount_);
}

void EvaluationPlan::prefetchGroup(const GroupPart &group) {
  for (int m = group.first; m < group.first + group.count; ++m)
    if (morphs_[m].map)
      prefetch_.add(morphs_[m].map->completeValues());
}

int EvaluationPlan::blockEndFrom(int begin) const {
  return pointCount_ - begin > blockSize ? begin + blockSize : pointCount_;
}

void EvaluationPlan::fillBlock(int begin) {
  int end = blockEndFrom(begin);
  blockBegin_ = begin;
  blockEnd_ = end;
  updateQuickEnd();
  if (aheadCount_ > 0)
    sumMixAhead(begin, end);
  if (interpolatesAhead_)
    sequenceAhead_.interpolate(begin, end);
  prefetch_.start(end, blockEndFrom(end), blockSize);
}

// The slots summed ahead in order: runs of slots on maps, and between them
// each slot standing for a group, whose members are summed first.
void EvaluationPlan::sumMixAhead(int begin, int end) {
  const Morph *slots = morphs_ + keyCount_;
  bool fresh = true;
  for (int s = 0; s < aheadCount_; ++s) {
    int runEnd = s;
    while (runEnd < aheadCount_ && slots[runEnd].group < 0)
      ++runEnd;
    addAhead(mixAhead_, begin, end, keyCount_ + s, runEnd - s, fresh);
    fresh = false;
    if (runEnd < aheadCount_)
      addGroupAhead(slots[runEnd], begin, end);
    s = runEnd;
  }
}

bool EvaluationPlan::addCompleteGroupAhead(const GroupPart &group, double value, int begin,
                                           int end) {
  const float *maps[4];
  double weights[4];
  int count = 0;
  for (int m = group.first; m < group.first + group.count; ++m) {
    const Morph &member = morphs_[m];
    if (!member.map)
      continue;
    const float *all = member.map->completeValues();
    if (!all || count == 4)
      return false;
    maps[count] = all + 3 * begin;
    weights[count++] = member.value;
  }
  addScaledGroup(mixAhead_, 3 * (end - begin), maps, weights, count, value);
  return true;
}

// sums += each morph's values × its value, for the morphs [first, first +
// count) of the table, all summable, in order. fresh: the sums hold nothing
// yet and start from +0; the first pass over them sets them.
void EvaluationPlan::addAhead(double *sums, int begin, int end, int first, int count, bool fresh) {
  int floats = 3 * (end - begin);
  // Consecutive maps holding every point go through the block together,
  // up to eight in one pass.
  const int longestRun = 8;
  const float *run[longestRun];
  double runWeights[longestRun];
  int runLength = 0;
  auto flush = [&] {
    if (fresh) {
      startWeightedValues(sums, floats, run, runWeights, runLength);
      fresh = false;
    } else {
      addWeightedValues(sums, floats, run, runWeights, runLength);
    }
    runLength = 0;
  };
  for (int m = first; m < first + count; ++m) {
    const Morph &morph = morphs_[m];
    if (!morph.map)
      continue;
    double value = morph.value;
    if (const float *all = morph.map->completeValues()) {
      run[runLength] = all + 3 * begin;
      runWeights[runLength++] = value;
      if (runLength == longestRun)
        flush();
      continue;
    }
    flush();
    morph.map->forEachRunIn(begin, end, &entries_[m], [&](int at, int points, const float *values) {
      addWeightedRun(sums + 3 * (at - begin), 3 * points, values, value);
    });
  }
  flush();
}

// The group's sum for the block, then that sum times the slot's value added
// to the mix at every point, as the walk scales a group's sum. Up to four
// members on maps holding every point (a member without a map adds nothing)
// go in one pass.
void EvaluationPlan::addGroupAhead(const Morph &slot, int begin, int end) {
  GroupPart &group = groups_[slot.group];
  if (addCompleteGroupAhead(group, slot.value, begin, end))
    return;
  // A second slot standing for the same group in this block: its sparse
  // members' places have moved past the block and are found again.
  if (group.blockAt == begin)
    for (int m = group.first; m < group.first + group.count; ++m)
      entries_[m] = -1;
  group.blockAt = begin;
  int floats = 3 * (end - begin);
  addAhead(groupAhead_, begin, end, group.first, group.count, true);
  addScaledSums(mixAhead_, floats, groupAhead_, slot.value);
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

Vec3 EvaluationPlan::offsetAt(const Morph &morph, const LWDisplacementAccess *access, int index,
                              const Vec3 &p) {
  if (morph.group >= 0)
    return groupAt(morph.group, access, index, p);
  return offsetFromValues(valuesAt(morph, index), morph.absolute, access);
}

// The group's members summed at the point as the walk sums them; worked out
// once per point however many keys and slots stand for the group.
Vec3 EvaluationPlan::groupAt(int g, const LWDisplacementAccess *access, int index, const Vec3 &p) {
  GroupPart &group = groups_[g];
  if (group.pointAt == index)
    return group.atPoint;
  Vec3 sum;
  for (int m = group.first; m < group.first + group.count; ++m) {
    const Morph &member = morphs_[m];
    Vec3 share = scaledOffsetOf(member, valuesAt(member, index), access);
    if (!vec3::isZero(share) && member.mask)
      share = vec3::scale(share, textureMask(member.mask, p));
    sum = vec3::add(sum, share);
  }
  group.pointAt = index;
  group.atPoint = sum;
  return sum;
}

Vec3 EvaluationPlan::sequenceAt(const MixerInstance *instance, MapCache *cache,
                                const LWDisplacementAccess *access, int index, const Vec3 &p,
                                PointOffsets *offsets) {
  if (sequence_ == spanPerPoint) {
    offsets->resize(keyCount_, 0);
    for (int k = 0; k < keyCount_; ++k)
      (*offsets)[k] = offsetAt(morphs_[k], access, index, p);
    return sequencePart(instance, offsets->from(0), pointDelay(instance, cache, access, index));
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
    Vec3 share = vec3::scale(offsetAt(slots[s], access, index, p), slots[s].value);
    if (!vec3::isZero(share) && slots[s].mask)
      share = vec3::scale(share, textureMask(slots[s].mask, p));
    sum = vec3::add(sum, share);
  }
  return sum;
}

PointParts EvaluationPlan::partsAt(const MixerInstance *instance, MapCache *cache,
                                   const LWDisplacementAccess *access, int index,
                                   PointOffsets *offsets) {
  Vec3 p = incomingPosition(access);
  PointParts parts;
  parts.weight = weightPerPoint_ ? weights_.at(instance, index, p) : constantWeight_;
  blockHolding(index);
  parts.sequence = interpolatesAhead_ ? aheadAt(sequenceAhead_.values(), index)
                                      : sequenceAt(instance, cache, access, index, p, offsets);
  parts.mix = mixAt(access, index, p);
  return parts;
}
