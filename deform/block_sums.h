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

// The span's displacement of each component from the keys' components
// (keys[0..3] as spanDisplacement takes them; a key the span does not use
// may be null).
void spanDisplacements(const SequenceSpan &span, const double *const keys[4], int floats,
                       double *out);

// out[i] = values[i] * value, for i below floats.
void scaleValues(double *out, int floats, const float *values, double value);

// Whether the loops above keep to the instructions of any x86-64 processor
// even where wider ones exist: for checking that both give the same bits.
void usePortableBlockLoops(bool portable);
