// The sequence at one frame, interpolated ahead for a block of points.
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

// The first of marks[from, count) that is mark (marks hold 0 or 1); count
// when none is.
int nextMarked(const unsigned char *marks, int from, int count, unsigned char mark) {
  if (from >= count)
    return count;
  const void *found = std::memchr(marks + from, mark, static_cast<size_t>(count - from));
  return found ? int(static_cast<const unsigned char *>(found) - marks) : count;
}

} // namespace

SequenceAhead::~SequenceAhead() {
  delete[] values_;
  delete[] keyValues_;
  delete[] holds_;
  delete[] zeros_;
}

void SequenceAhead::allocate(int blockSize) {
  if (blockSize <= capacity_)
    return;
  delete[] values_;
  delete[] keyValues_;
  delete[] holds_;
  delete[] zeros_;
  capacity_ = blockSize;
  values_ = new double[3 * capacity_];
  keyValues_ = new double[4 * 3 * capacity_];
  holds_ = new unsigned char[capacity_];
  zeros_ = new float[3 * capacity_]();
}

// A fixed key (the list's head, whose offset is zero times its value) reads
// as a map of zeros times c when its three components are one value c that
// zero times c gives again, bit for bit.
bool SequenceAhead::readsAsZeros(const Key &key) {
  if (!key.fixedKey)
    return false;
  double c = key.fixed.x, zeroTimes = 0.0 * c;
  return std::memcmp(&c, &key.fixed.y, sizeof c) == 0 &&
         std::memcmp(&c, &key.fixed.z, sizeof c) == 0 && std::memcmp(&c, &zeroTimes, sizeof c) == 0;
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
  fromMapsOnly_ = true;
  for (int i = 0; i < 4; ++i) {
    keys_[i] = keys[i];
    entries_[i] = -1;
    bool complete = !keys[i].fixedKey && keys[i].map && keys[i].map->completeValues();
    if (used_[i] && complete)
      sparse_ = false;
    if (used_[i] && !complete && !readsAsZeros(keys[i]))
      fromMapsOnly_ = false;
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
  const double *empty[4] = {};
  for (int i = 0; i < 4; ++i)
    empty[i] = used_[i] ? keyComponents(i) : nullptr;
  spanDisplacements(span_, empty, 3, empty_);
}

void SequenceAhead::interpolate(int begin, int end) {
  if (sparse_) {
    interpolateSparse(begin, end);
    return;
  }
  if (fromMapsOnly_) {
    const float *maps[4] = {};
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
      if (!used_[i])
        continue;
      bool fixedKey = keys_[i].fixedKey;
      maps[i] = fixedKey ? zeros_ : keys_[i].map->completeValues() + 3 * begin;
      values[i] = fixedKey ? keys_[i].fixed.x : keys_[i].value;
    }
    spanOfMaps(span_, maps, values, 3 * (end - begin), values_);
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

// Points without a value take the displacement of such a point, worked out
// once; the curve goes through the stretches of points holding one in vector
// loops. Gaps shorter than a stretch's set-up costs go through the loops too:
// every component holds what the point reads, so they get the same bits.
void SequenceAhead::interpolateHeld(int count) {
  const int shortestGap = 32;
  int p = 0;
  while (p < count) {
    int held = nextMarked(holds_, p, count, 1);
    if (held - p >= shortestGap || held == count) {
      fill(values_ + 3 * p, 3 * (held - p), empty_[0], empty_[1], empty_[2]);
      p = held;
      continue;
    }
    int end = nextMarked(holds_, held, count, 0);
    for (int next = nextMarked(holds_, end, count, 1); next < count && next - end < shortestGap;
         next = nextMarked(holds_, end, count, 1))
      end = nextMarked(holds_, next, count, 0);
    const double *keys[4] = {};
    for (int i = 0; i < 4; ++i)
      keys[i] = used_[i] ? keyComponents(i) + 3 * p : nullptr;
    spanDisplacements(span_, keys, 3 * (end - p), values_ + 3 * p);
    p = end;
  }
}

void SequenceAhead::interpolateSparse(int begin, int end) {
  int count = end - begin;
  std::memset(holds_, 0, static_cast<size_t>(count));
  for (int i = 0; i < 4; ++i)
    if (used_[i])
      writeHeldValues(i, begin, end, holds_);
  interpolateHeld(count);
  for (int i = 0; i < 4; ++i) {
    if (!used_[i] || !keys_[i].map)
      continue;
    double *components = keyComponents(i);
    double reset = none(i);
    for (int p = nextMarked(holds_, 0, count, 1); p < count;) {
      int stop = nextMarked(holds_, p, count, 0);
      fill(components + 3 * p, 3 * (stop - p), reset, reset, reset);
      p = nextMarked(holds_, stop, count, 1);
    }
  }
}
