// The sequence at one frame, interpolated ahead for a block of points: each
// point's displacement from its span's four keys, component by component,
// with the same operations in the same order as one point worked out alone.
// The keys' offsets are made for the whole block from maps that hold every
// point; when none does, only the points holding a value are written (and
// put back afterwards) and interpolated, so a sparse key costs what it
// holds.
#pragma once

#include "deform/curve_param.h"

class CachedMap;

class SequenceAhead {
public:
  // One of the span's keys: a map's values times value, or a fixed offset
  // (the list's head) when fixedKey.
  struct Key {
    const CachedMap *map = nullptr;
    double value = 0.0;
    bool fixedKey = false;
    Vec3 fixed;
  };

  SequenceAhead() = default;
  virtual ~SequenceAhead();
  SequenceAhead(const SequenceAhead &) = delete;
  SequenceAhead &operator=(const SequenceAhead &) = delete;

  // For a pass: the span and its keys (before, start, end, after).
  void plan(const SequenceSpan &span, const Key keys[4], int blockSize);
  // The displacements of the points [begin, end), at most blockSize of them,
  // three components each; blocks are expected to follow each other.
  void interpolate(int begin, int end);
  const double *values() const { return values_; }

private:
  void allocate(int blockSize);
  static bool readsAsZeros(const Key &key);
  void fillKey(int i, int begin, int end);
  void writeHeldValues(int i, int begin, int end, unsigned char *holds);
  void interpolateSparse(int begin, int end);
  void interpolateHeld(int count);
  double none(int i) const;
  double *keyComponents(int i) const { return keyValues_ + i * 3 * capacity_; }

  SequenceSpan span_;
  Key keys_[4];
  bool used_[4] = {};
  int entries_[4] = {}; // per key: its sparse map's place
  bool sparse_ = false;
  // Every key the span uses is on a map holding every point, or a fixed key
  // that reads as a map of zeros: the curve reads the maps themselves.
  bool fromMapsOnly_ = false;
  int capacity_ = 0;
  double *values_ = nullptr;
  double *keyValues_ = nullptr; // the four keys' components, a block each
  unsigned char *holds_ = nullptr;
  float *zeros_ = nullptr; // a block of zeros, for a fixed key read as a map
  // The displacement of a point holding no value in any of the keys.
  double empty_[3] = {};
};
