// Loops over a block of points, component by component, that give each point
// the same operations in the same order as working it out alone: the walk's
// bits, with the per-point overhead gone and room for the compiler to use
// vector instructions.
#pragma once

#include "deform/curve_param.h"

// sums[i] += values[m][i] * weights[m] for each map m in order, for i below
// floats: up to four maps at a time, so each sum is loaded and stored once
// per four maps rather than once per map.
void addWeightedValues(double *sums, int floats, const float *const *values, const double *weights,
                       int count);

// The same with every sum starting from +0: sums need not hold anything.
void startWeightedValues(double *sums, int floats, const float *const *values,
                         const double *weights, int count);

// sums[i] += values[i] * value, for i below floats: a group's sum scaled by
// the value of the slot standing for it.
void addScaledSums(double *sums, int floats, const double *values, double value);

// sums[i] += g * scale, where g sums values[m][i] * weights[m] from +0 over
// up to four maps in order: a group of members holding every point, summed
// and scaled by the slot standing for it, in one pass (no maps: g is +0).
void addScaledGroup(double *sums, int floats, const float *const *values, const double *weights,
                    int count, double scale);

// The span's displacement of each component from the keys' components
// (keys[0..3] as spanDisplacement takes them; a key the span does not use
// may be null).
void spanDisplacements(const SequenceSpan &span, const double *const keys[4], int floats,
                       double *out);

// spanDisplacements where each key the span uses is a map's values (maps[k],
// three per point) times the key's value (values[k]): the same bits in one
// pass, with no keys' components made first.
void spanOfMaps(const SequenceSpan &span, const float *const maps[4], const double values[4],
                int floats, double *out);

// out[i] = values[i] * value, for i below floats.
void scaleValues(double *out, int floats, const float *values, double value);

// A run of a sparse map's consecutive points: a long one through the loops
// above, a short one here, where a call would cost more than the run.
inline void addWeightedRun(double *sums, int floats, const float *values, double weight) {
  if (floats >= 24) {
    addWeightedValues(sums, floats, &values, &weight, 1);
    return;
  }
  for (int i = 0; i < floats; ++i)
    sums[i] = sums[i] + static_cast<double>(values[i]) * weight;
}

inline void scaleRun(double *out, int floats, const float *values, double value) {
  if (floats >= 24) {
    scaleValues(out, floats, values, value);
    return;
  }
  for (int i = 0; i < floats; ++i)
    out[i] = static_cast<double>(values[i]) * value;
}

// The widths of vector instruction the loops above are built for.
enum class BlockLoopWidth { portable, bits256, bits512 };

// Keeps the loops above to instructions no wider than widestAllowed, even
// where the processor has wider ones, and answers the width they now use:
// for checking that every width gives the same bits.
BlockLoopWidth limitBlockLoops(BlockLoopWidth widestAllowed);
