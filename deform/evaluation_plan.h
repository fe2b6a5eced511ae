// What evaluate needs of a frame that cannot change from one point to the
// next, resolved once at the first point of a pass: the keys', slots' and
// group members' maps and values in a flat table, the group each key and
// slot stands for, the sequence's span when every point reads it at the same
// frame, and the leading slots without a point-dependent part summed ahead
// for a block of points at a time (so a sparse map costs only the points it
// holds). The per-point work is one pass over the table with the same
// floating-point operations, in the same order, as the walk over the lists:
// the positions are the same to the bit.
#pragma once

#include "deform/block_prefetch.h"
#include "deform/curve_param.h"
#include "deform/group_index.h"
#include "deform/incoming_position.h"
#include "deform/map_cache.h"
#include "deform/moved_point.h"
#include "deform/point_displacement.h"
#include "deform/point_offsets.h"
#include "deform/point_weights.h"
#include "deform/sequence_ahead.h"
#include "host/host_services.h"

class CachedMap;
class MixerInstance;

class EvaluationPlan {
public:
  EvaluationPlan() = default;
  virtual ~EvaluationPlan();
  EvaluationPlan(const EvaluationPlan &) = delete;
  EvaluationPlan &operator=(const EvaluationPlan &) = delete;

  // Resolves the instance's lists against the bindings the cache has just
  // made at the point of that index. With bindings that are not the lists',
  // the plan stays unusable and evaluate walks the lists.
  void build(const MixerInstance *instance, const MapCache *cache, int index);
  // Whether the plan answers for the point: only for the points following the
  // one it was built at, one by one. Any other point drops the plan until the
  // next build, since the lists may have changed in between.
  bool follows(int index) {
    bool follows = ready_ && index == next_;
    ready_ = follows;
    next_ = index + 1;
    updateQuickEnd();
    return follows;
  }
  // Sets the point's new position when the whole of it was worked out ahead
  // for the position it comes in at; false leaves it to partsAt.
  bool moveAhead(LWDisplacementAccess *access, int index);
  // The same for the point after the previous one, in the block worked out
  // last, found in place by the cache: all that most points need, with no
  // other check. False changes nothing.
  bool moveFollowing(MapCache *cache, LWDisplacementAccess *access);
  // The point's parts as the walk over the lists gives them; offsets is the
  // scratch for the keys' offsets when the sequence is worked out per point.
  PointParts partsAt(const MixerInstance *instance, MapCache *cache,
                     const LWDisplacementAccess *access, int index, PointOffsets *offsets);

private:
  struct Morph {
    MorphKey *key;
    CachedMap *map;
    bool absolute;
    double value;
    LWTextureID mask;
    // The group a key or slot stands for, which replaces its map; -1: none.
    int group;
  };
  // A group's members, consecutive in the table, and what a frame keeps of
  // their sum.
  struct GroupPart {
    int first;
    int count;
    // No member's share depends on the point's position.
    bool summable;
    // The point whose sum atPoint holds (-1: none yet).
    int pointAt;
    Vec3 atPoint;
    // The first point of the block the sum was last worked out ahead for.
    int blockAt;
  };
  // One of the sequence span's keys: a morph of the table, or the list's head
  // with its fixed displacement.
  struct SpanKey {
    const Morph *morph;
    Vec3 fixed;
  };
  enum SequenceMode { noSequence, fixedSpan, spanPerPoint };

  bool resolve(const MixerInstance *instance, const MapCache *cache);
  void reserve(int count);
  void reserveGroups(int count);
  bool keysStandForGroups() const;
  void planSequence(const MixerInstance *instance);
  SpanKey spanKey(const MorphKey *key) const;
  static bool summable(const Morph &slot);
  bool summableAhead(const Morph &slot) const;
  void planSumAhead(int pointCount);
  void planSequenceAhead();
  void planMoveAhead(const MixerInstance *instance);
  void updateQuickEnd() { quickEnd_ = ready_ && moveAhead_ ? blockEnd_ : 0; }
  void planPrefetch();
  void prefetchGroup(const GroupPart &group);
  int blockEndFrom(int begin) const;
  void fillBlock(int begin);
  // Makes the block worked out ahead the one holding the point.
  void blockHolding(int index) {
    if (index < blockBegin_ || index >= blockEnd_)
      fillBlock(index);
  }
  bool weighedAt(const LWDisplacementAccess *access, int index, Vec3 *p, double *weight) const;
  void moveByBlock(LWDisplacementAccess *access, int index, const Vec3 &p, double weight) const;
  // The point's three components in a block's values.
  Vec3 aheadAt(const double *values, int index) const {
    const double *at = values + 3 * (index - blockBegin_);
    return Vec3(at[0], at[1], at[2]);
  }
  void sumMixAhead(int begin, int end);
  void addAhead(double *sums, int begin, int end, int first, int count, bool fresh);
  void addGroupAhead(const Morph &slot, int begin, int end);
  bool addCompleteGroupAhead(const GroupPart &group, double value, int begin, int end);

  void planEmptySpan();

  const float *valuesAt(const Morph &morph, int index) const;
  Vec3 scaledOffsetOf(const Morph &morph, const float *values,
                      const LWDisplacementAccess *access) const;
  // The offset a key or slot reads at the point: its group's sum or its map's.
  Vec3 offsetAt(const Morph &morph, const LWDisplacementAccess *access, int index, const Vec3 &p);
  Vec3 groupAt(int group, const LWDisplacementAccess *access, int index, const Vec3 &p);
  Vec3 sequenceAt(const MixerInstance *instance, MapCache *cache,
                  const LWDisplacementAccess *access, int index, const Vec3 &p,
                  PointOffsets *offsets);
  Vec3 mixAt(const LWDisplacementAccess *access, int index, const Vec3 &p);

  bool ready_ = false;
  int next_ = 0;
  Morph *morphs_ = nullptr; // the keys, the slots, then every group's members
  int *entries_ = nullptr;  // per morph summed ahead: its sparse map's place
  int capacity_ = 0;
  int morphCount_ = 0;
  int keyCount_ = 0;
  int slotCount_ = 0;
  GroupIndex groupIndex_;
  GroupPart *groups_ = nullptr; // in list order
  int groupCapacity_ = 0;
  // Without effectors every point has the same weight; with them each
  // point's is kept for the position it came in at.
  bool weightPerPoint_ = false;
  double constantWeight_ = 0.0;
  PointWeights weights_;
  SequenceMode sequence_ = noSequence;
  SequenceSpan span_;
  SpanKey spanKeys_[4] = {};
  Vec3 emptySpan_;
  // Worked out ahead for the points [blockBegin_, blockEnd_), three
  // components per point: the first aheadCount_ slots summed, and the
  // sequence when none of its span's keys reads a point's position.
  int aheadCount_ = 0;
  bool interpolatesAhead_ = false;
  int pointCount_ = 0;
  double *mixAhead_ = nullptr;
  double *groupAhead_ = nullptr; // one group's sum, for a block
  SequenceAhead sequenceAhead_;
  BlockPrefetch prefetch_;
  int blockBegin_ = 0;
  int blockEnd_ = 0;
  // Every part is worked out ahead: a point whose weight is kept needs no
  // more than the block's values.
  bool moveAhead_ = false;
  bool affectSequence_ = false;
  bool affectMixer_ = false;
  // The weight scales a sequence and a mix both worked out ahead: the one
  // case moveByBlock then takes, with no other check.
  bool movesBothParts_ = false;
  // blockEnd_ while the plan answers and every part is worked out ahead,
  // else 0: the quick move's three checks in one.
  int quickEnd_ = 0;
};

// The position a point moves from and its weight, when its weight is known
// for the position it comes in at: the same for every point, or the one kept
// for that position. False: not known.
inline bool EvaluationPlan::weighedAt(const LWDisplacementAccess *access, int index, Vec3 *p,
                                      double *weight) const {
  if (!weightPerPoint_) {
    *p = incomingPosition(access);
    *weight = constantWeight_;
    return true;
  }
  if (!weights_.known(index) || !samePosition(access, weights_.position(index)))
    return false;
  *p = weights_.position(index);
  *weight = weights_.weight(index);
  return true;
}

// The new position from the block worked out ahead, which holds the point.
inline void EvaluationPlan::moveByBlock(LWDisplacementAccess *access, int index, const Vec3 &p,
                                        double weight) const {
  PointParts parts;
  parts.weight = weight;
  if (movesBothParts_) {
    parts.sequence = aheadAt(sequenceAhead_.values(), index);
    parts.mix = aheadAt(mixAhead_, index);
    setPosition(access, movedPoint(p, parts, true, true));
    return;
  }
  if (interpolatesAhead_)
    parts.sequence = aheadAt(sequenceAhead_.values(), index);
  if (aheadCount_ > 0)
    parts.mix = aheadAt(mixAhead_, index);
  setPosition(access, movedPoint(p, parts, affectSequence_, affectMixer_));
}

inline bool EvaluationPlan::moveFollowing(MapCache *cache, LWDisplacementAccess *access) {
  int index = next_;
  Vec3 p;
  double weight;
  if (index >= quickEnd_ || index < blockBegin_ || !cache->expects(access, index) ||
      !weighedAt(access, index, &p, &weight))
    return false;
  cache->take(index);
  next_ = index + 1;
  moveByBlock(access, index, p, weight);
  prefetch_.step();
  return true;
}

// A point needs nothing but what the block worked out ahead, and its weight.
inline bool EvaluationPlan::moveAhead(LWDisplacementAccess *access, int index) {
  Vec3 p;
  double weight;
  if (!moveAhead_ || !weighedAt(access, index, &p, &weight))
    return false;
  blockHolding(index);
  moveByBlock(access, index, p, weight);
  return true;
}
