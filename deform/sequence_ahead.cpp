#include "deform/sequence_ahead.h"

#include <cstring>

#include "deform/block_sums.h"
#include "deform/cached_map.h"

namespace {

void fill(double *out, int floats, double x, double y, double z) {
  for (int i = 0; i < floats; i += 3) {
    out[i] = x;
    out[i + 1] = y;
    out[i + 2] = z;
  }
}

} // namespace

SequenceAhead::~SequenceAhead() {
  delete[] values_;
  delete[] keyValues_;
  delete[] holds_;
}

void SequenceAhead::allocate(int blockSize) {
  if (blockSize <= capacity_)
    return;
  delete[] values_;
  delete[] keyValues_;
  delete[] holds_;
  capacity_ = blockSize;
  values_ = new double[3 * capacity_];
  keyValues_ = new double[4 * 3 * capacity_];
  holds_ = new unsigned char[capacity_];
}

// A key's component where the point holds no value: 0 times the key's value,
// as a point read alone gets it.
double SequenceAhead::none(int i) const {
  return 0.0 * keys_[i].value;
}

void SequenceAhead::plan(const SequenceSpan &span, const Key keys[4], int blockSize) {
  allocate(blockSize);
  span_ = span;
  bool spline = span.kind == SequenceSpan::spline;
  used_[0] = spline && span.before;
  used_[1] = span.kind != SequenceSpan::none;
  used_[2] = spline;
  used_[3] = spline && span.after;
  sparse_ = true;
  for (int i = 0; i < 4; ++i) {
    keys_[i] = keys[i];
    entries_[i] = -1;
    if (used_[i] && keys[i].map && keys[i].map->completeValues())
      sparse_ = false;
  }
  if (!sparse_)
    return;
  // Between blocks every key's components hold what a point without a
  // value reads; a block writes the points that hold one and puts it back.
  for (int i = 0; i < 4; ++i) {
    double *components = keyComponents(i);
    if (keys_[i].fixedKey)
      fill(components, 3 * capacity_, keys_[i].fixed.x, keys_[i].fixed.y, keys_[i].fixed.z);
    else
      fill(components, 3 * capacity_, none(i), none(i), none(i));
  }
}

void SequenceAhead::interpolate(int begin, int end) {
  if (sparse_) {
    interpolateSparse(begin, end);
    return;
  }
  const double *keys[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (!used_[i])
      continue;
    fillKey(i, begin, end);
    keys[i] = keyComponents(i);
  }
  spanDisplacements(span_, keys, 3 * (end - begin), values_);
}

void SequenceAhead::fillKey(int i, int begin, int end) {
  int floats = 3 * (end - begin);
  double *components = keyComponents(i);
  const Key &key = keys_[i];
  if (key.fixedKey) {
    fill(components, floats, key.fixed.x, key.fixed.y, key.fixed.z);
    return;
  }
  if (const float *all = key.map ? key.map->completeValues() : nullptr) {
    scaleValues(components, floats, all + 3 * begin, key.value);
    return;
  }
  fill(components, floats, none(i), none(i), none(i));
  writeHeldValues(i, begin, end, nullptr);
}

// The key's components at the points of the block holding a value in its
// map, marked in holds when given.
void SequenceAhead::writeHeldValues(int i, int begin, int end, unsigned char *holds) {
  if (!keys_[i].map)
    return;
  double *components = keyComponents(i);
  double value = keys_[i].value;
  keys_[i].map->forEachRunIn(begin, end, &entries_[i],
                             [&](int first, int run, const float *values) {
                               int at = first - begin;
                               scaleRun(components + 3 * at, 3 * run, values, value);
                               if (holds)
                                 std::memset(holds + at, 1, static_cast<size_t>(run));
                             });
}

void SequenceAhead::interpolateSparse(int begin, int end) {
  int count = end - begin;
  for (int p = 0; p < count; ++p)
    holds_[p] = 0;
  for (int i = 0; i < 4; ++i)
    if (used_[i])
      writeHeldValues(i, begin, end, holds_);
  // Every component now holds what the point reads, so the curve goes through
  // the whole block in vector loops; a point without any value gets the
  // displacement of such a point.
  const double *keys[4] = {};
  for (int i = 0; i < 4; ++i)
    keys[i] = used_[i] ? keyComponents(i) : nullptr;
  spanDisplacements(span_, keys, 3 * count, values_);
  for (int p = 0; p < count; ++p) {
    if (!holds_[p])
      continue;
    for (int i = 0; i < 4; ++i) {
      if (!used_[i] || !keys_[i].map)
        continue;
      double *at = keyComponents(i) + 3 * p;
      at[0] = at[1] = at[2] = none(i);
    }
  }
}
