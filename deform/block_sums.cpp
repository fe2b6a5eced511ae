// Block loops over points, component by component, in the order one point alone would take.
#include "deform/block_sums.h"

#include "deform/curve_components.h"

#include <cstdint>

namespace {

void addOne(double *sums, int floats, const float *a, double wa) {
  for (int i = 0; i < floats; ++i)
    sums[i] = sums[i] + static_cast<double>(a[i]) * wa;
}

// The products are added one after the other and not to each other first, as rounding depends on
// the order: 1e16 + 1 + 1 stays 1e16 in doubles, while 1e16 + (1 + 1) does not.
void addTwo(double *sums, int floats, const float *const *v, const double *w) {
  const float *a = v[0], *b = v[1];
  // Copied out because sums and w are both double pointers: the compiler would otherwise have to
  // allow for a store to sums changing a weight.
  double wa = w[0], wb = w[1];
  for (int i = 0; i < floats; ++i) {
    double sum = sums[i] + static_cast<double>(a[i]) * wa;
    sums[i] = sum + static_cast<double>(b[i]) * wb;
  }
}

void addThree(double *sums, int floats, const float *const *v, const double *w) {
  const float *a = v[0], *b = v[1], *c = v[2];
  double wa = w[0], wb = w[1], wc = w[2];
  for (int i = 0; i < floats; ++i) {
    double sum = sums[i] + static_cast<double>(a[i]) * wa;
    sum = sum + static_cast<double>(b[i]) * wb;
    sums[i] = sum + static_cast<double>(c[i]) * wc;
  }
}

// The loop over a block a cache line of floats at a time, each map's values
// asked for some lines ahead. Between two blocks the processor's own
// prefetcher loses the maps' streams (the block's points are moved in
// between), and each block would wait for its first lines of every map.
const int lineFloats = 16;
const int aheadFloats = 256;

// Near a block's end the line asked for is the next block's (a map goes on
// past the block), past the map's end no more than an address: a prefetch
// reads nothing and never faults, so it is made from the address as a number.
inline void askAhead(const float *at) {
  auto ahead = reinterpret_cast<std::uintptr_t>(at) + aheadFloats * sizeof(float);
  __builtin_prefetch(reinterpret_cast<const void *>(ahead), 0, 3);
}

template <typename Lines> void byLines(int floats, const float *const *v, int count, Lines lines) {
  int j = 0;
  for (; floats - j >= lineFloats; j += lineFloats) {
    for (int m = 0; m < count; ++m)
      askAhead(v[m] + j);
    lines(j, j + lineFloats); // a count the compiler knows: no loop left inside
  }
  if (j < floats)
    lines(j, floats);
}

// fresh: the sums start from +0, not from what they hold.
template <bool fresh>
void addFour(double *sums, int floats, const float *const *v, const double *w) {
  const float *a = v[0], *b = v[1], *c = v[2], *d = v[3];
  double wa = w[0], wb = w[1], wc = w[2], wd = w[3];
  byLines(floats, v, 4, [&](int first, int end) {
    for (int i = first; i < end; ++i) {
      double sum = (fresh ? 0.0 : sums[i]) + static_cast<double>(a[i]) * wa;
      sum = sum + static_cast<double>(b[i]) * wb;
      sum = sum + static_cast<double>(c[i]) * wc;
      sums[i] = sum + static_cast<double>(d[i]) * wd;
    }
  });
}

// Eight maps in one pass over the sums: half the passes of four at a time
// over a block, each sum still added to map by map in the same order.
template <bool fresh>
void addEight(double *sums, int floats, const float *const *v, const double *w) {
  const float *a = v[0], *b = v[1], *c = v[2], *d = v[3];
  const float *e = v[4], *f = v[5], *g = v[6], *h = v[7];
  double wa = w[0], wb = w[1], wc = w[2], wd = w[3];
  double we = w[4], wf = w[5], wg = w[6], wh = w[7];
  byLines(floats, v, 8, [&](int first, int end) {
    for (int i = first; i < end; ++i) {
      double sum = (fresh ? 0.0 : sums[i]) + static_cast<double>(a[i]) * wa;
      sum = sum + static_cast<double>(b[i]) * wb;
      sum = sum + static_cast<double>(c[i]) * wc;
      sum = sum + static_cast<double>(d[i]) * wd;
      sum = sum + static_cast<double>(e[i]) * we;
      sum = sum + static_cast<double>(f[i]) * wf;
      sum = sum + static_cast<double>(g[i]) * wg;
      sums[i] = sum + static_cast<double>(h[i]) * wh;
    }
  });
}

// A key's components for a block: kept as they are, or read from a map as
// its value times the key's value, inside the curve's loop.
struct KeptComponents {
  const double *at;
  double operator()(int i) const { return at[i]; }
};

struct MapComponents {
  const float *values;
  double value;
  double operator()(int i) const { return static_cast<double>(values[i]) * value; }
};

// The span's displacement of every component, from the four keys' readers
// (the keys before and after already chosen for an end of the sequence).
template <typename Key>
void spanThrough(const SequenceSpan &span, Key p0, Key p1, Key p2, Key p3, int floats,
                 double *out) {
  if (span.kind == SequenceSpan::hold) {
    for (int i = 0; i < floats; ++i)
      out[i] = p1(i);
    return;
  }
  if (span.kind == SequenceSpan::none) {
    for (int i = 0; i < floats; ++i)
      out[i] = 0.0;
    return;
  }
  const CurveParam &c = span.curve;
  double u = c.u(), u2 = c.u2(), u3 = c.u3();
  switch (span.code) {
  case Interpolation::Linear:
    for (int i = 0; i < floats; ++i)
      out[i] = curve::linear(u, p1(i), p2(i));
    return;
  case Interpolation::CatmullRom:
    for (int i = 0; i < floats; ++i)
      out[i] = curve::catmullRom(u, u2, u3, p0(i), p1(i), p2(i), p3(i));
    return;
  case Interpolation::BSpline:
    for (int i = 0; i < floats; ++i)
      out[i] = curve::bSpline(u, u2, u3, p0(i), p1(i), p2(i), p3(i));
    return;
  case Interpolation::Tcb: {
    const TcbWeights w = span.tcb;
    for (int i = 0; i < floats; ++i)
      out[i] = curve::tcb(w, p0(i), p1(i), p2(i), p3(i));
    return;
  }
  default:
    for (int i = 0; i < floats; ++i)
      out[i] = 0.0;
  }
}

void addWeightedValuesIn(double *sums, int floats, const float *const *values,
                         const double *weights, int count) {
  for (; count >= 8; count -= 8, values += 8, weights += 8)
    addEight<false>(sums, floats, values, weights);
  for (; count >= 4; count -= 4, values += 4, weights += 4)
    addFour<false>(sums, floats, values, weights);
  if (count == 3)
    addThree(sums, floats, values, weights);
  else if (count == 2)
    addTwo(sums, floats, values, weights);
  else if (count == 1)
    addOne(sums, floats, values[0], weights[0]);
}

// The first pass over the sums sets them: each starts from +0 as the walk's
// does, with no pass of its own to clear them first.
void startWeightedValuesIn(double *sums, int floats, const float *const *values,
                           const double *weights, int count) {
  if (count >= 8) {
    addEight<true>(sums, floats, values, weights);
    addWeightedValuesIn(sums, floats, values + 8, weights + 8, count - 8);
    return;
  }
  if (count >= 4) {
    addFour<true>(sums, floats, values, weights);
    addWeightedValuesIn(sums, floats, values + 4, weights + 4, count - 4);
    return;
  }
  for (int i = 0; i < floats; ++i)
    sums[i] = 0.0;
  addWeightedValuesIn(sums, floats, values, weights, count);
}

void spanDisplacementsIn(const SequenceSpan &span, const double *const keys[4], int floats,
                         double *out) {
  int first = span.before ? 0 : 1, last = span.after ? 3 : 2;
  spanThrough(span, KeptComponents{keys[first]}, KeptComponents{keys[1]}, KeptComponents{keys[2]},
              KeptComponents{keys[last]}, floats, out);
}

void addScaledSumsIn(double *sums, int floats, const double *values, double value) {
  for (int i = 0; i < floats; ++i)
    sums[i] = sums[i] + values[i] * value;
}

// Each group sum starts at +0 as the walk's does: 0 + x is not always x (it
// turns -0 into +0), so the addition stays.
void addScaledGroupIn(double *sums, int floats, const float *const *v, const double *w, int count,
                      double scale) {
  switch (count) {
  case 0:
    // Still an addition, though no map takes part: with a scale of 2 it turns a sum of -0 into +0.
    for (int i = 0; i < floats; ++i)
      sums[i] = sums[i] + 0.0 * scale;
    return;
  case 1:
    for (int i = 0; i < floats; ++i)
      sums[i] = sums[i] + (0.0 + static_cast<double>(v[0][i]) * w[0]) * scale;
    return;
  case 2:
    for (int i = 0; i < floats; ++i) {
      // The group is summed in full before it is scaled; scaling each weight instead could round
      // differently.
      double group = 0.0 + static_cast<double>(v[0][i]) * w[0];
      group = group + static_cast<double>(v[1][i]) * w[1];
      sums[i] = sums[i] + group * scale;
    }
    return;
  case 3:
    for (int i = 0; i < floats; ++i) {
      double group = 0.0 + static_cast<double>(v[0][i]) * w[0];
      group = group + static_cast<double>(v[1][i]) * w[1];
      group = group + static_cast<double>(v[2][i]) * w[2];
      sums[i] = sums[i] + group * scale;
    }
    return;
  default:
    // Taken for four maps, the most a call may pass; v[3] and w[3] are read unchecked.
    for (int i = 0; i < floats; ++i) {
      double group = 0.0 + static_cast<double>(v[0][i]) * w[0];
      group = group + static_cast<double>(v[1][i]) * w[1];
      group = group + static_cast<double>(v[2][i]) * w[2];
      group = group + static_cast<double>(v[3][i]) * w[3];
      sums[i] = sums[i] + group * scale;
    }
  }
}

void scaleValuesIn(double *out, int floats, const float *values, double value) {
  for (int i = 0; i < floats; ++i)
    out[i] = static_cast<double>(values[i]) * value;
}

// spanDisplacementsIn over the components scaleValuesIn would make of each
// key's map, made inside the curve's loop instead of kept for a block.
void spanOfMapsIn(const SequenceSpan &span, const float *const maps[4], const double values[4],
                  int floats, double *out) {
  int first = span.before ? 0 : 1, last = span.after ? 3 : 2;
  spanThrough(span, MapComponents{maps[first], values[first]}, MapComponents{maps[1], values[1]},
              MapComponents{maps[2], values[2]}, MapComponents{maps[last], values[last]}, floats,
              out);
}

// The loops above, once per width of vector instruction: for any x86-64
// processor (two doubles an instruction) and, where the processor has them,
// for 256-bit (four) and 512-bit ones (eight). Without fused multiply-adds
// every width gives the same bits.
struct BlockLoops {
  void (*addWeightedValues)(double *, int, const float *const *, const double *, int);
  void (*startWeightedValues)(double *, int, const float *const *, const double *, int);
  void (*addScaledSums)(double *, int, const double *, double);
  void (*addScaledGroup)(double *, int, const float *const *, const double *, int, double);
  void (*spanDisplacements)(const SequenceSpan &, const double *const[4], int, double *);
  void (*scaleValues)(double *, int, const float *, double);
  void (*spanOfMaps)(const SequenceSpan &, const float *const[4], const double[4], int, double *);
};

const BlockLoops portableLoops = {addWeightedValuesIn, startWeightedValuesIn, addScaledSumsIn,
                                  addScaledGroupIn,    spanDisplacementsIn,   scaleValuesIn,
                                  spanOfMapsIn};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KOVA_WIDE_VECTORS 1

// The same loops compiled for a target: flatten inlines the portable bodies
// into each, so that they take its instructions.
#define KOVA_BLOCK_LOOPS(name, isa)                                                                \
  __attribute__((target(isa), flatten)) void name##AddWeightedValues(                              \
      double *sums, int floats, const float *const *values, const double *weights, int count) {    \
    addWeightedValuesIn(sums, floats, values, weights, count);                                     \
  }                                                                                                \
  __attribute__((target(isa), flatten)) void name##StartWeightedValues(                            \
      double *sums, int floats, const float *const *values, const double *weights, int count) {    \
    startWeightedValuesIn(sums, floats, values, weights, count);                                   \
  }                                                                                                \
  __attribute__((target(isa), flatten)) void name##AddScaledSums(                                  \
      double *sums, int floats, const double *values, double value) {                              \
    addScaledSumsIn(sums, floats, values, value);                                                  \
  }                                                                                                \
  __attribute__((target(isa), flatten)) void name##AddScaledGroup(                                 \
      double *sums, int floats, const float *const *values, const double *weights, int count,      \
      double scale) {                                                                              \
    addScaledGroupIn(sums, floats, values, weights, count, scale);                                 \
  }                                                                                                \
  __attribute__((target(isa), flatten)) void name##SpanDisplacements(                              \
      const SequenceSpan &span, const double *const keys[4], int floats, double *out) {            \
    spanDisplacementsIn(span, keys, floats, out);                                                  \
  }                                                                                                \
  __attribute__((target(isa), flatten)) void name##ScaleValues(                                    \
      double *out, int floats, const float *values, double value) {                                \
    scaleValuesIn(out, floats, values, value);                                                     \
  }                                                                                                \
  __attribute__((target(isa), flatten)) void name##SpanOfMaps(                                     \
      const SequenceSpan &span, const float *const maps[4], const double values[4], int floats,    \
      double *out) {                                                                               \
    spanOfMapsIn(span, maps, values, floats, out);                                                 \
  }                                                                                                \
  const BlockLoops name =                                                                          \
      {name##AddWeightedValues, name##StartWeightedValues, name##AddScaledSums,                    \
       name##AddScaledGroup,    name##SpanDisplacements,   name##ScaleValues,                      \
       name##SpanOfMaps};

KOVA_BLOCK_LOOPS(loops256, "avx2")
#if defined(__clang__)
KOVA_BLOCK_LOOPS(loops512, "avx512f,avx512vl,avx512dq")
#else
// GCC keeps to 256-bit vectors with AVX-512 unless told otherwise.
KOVA_BLOCK_LOOPS(loops512, "avx512f,avx512vl,avx512dq,prefer-vector-width=512")
#endif
#undef KOVA_BLOCK_LOOPS

BlockLoopWidth widest() {
  static const BlockLoopWidth has = __builtin_cpu_supports("avx512f") ? BlockLoopWidth::bits512
                                    : __builtin_cpu_supports("avx2")  ? BlockLoopWidth::bits256
                                                                      : BlockLoopWidth::portable;
  return has;
}
#else
#define KOVA_WIDE_VECTORS 0

BlockLoopWidth widest() {
  return BlockLoopWidth::portable;
}
#endif

const BlockLoops &loopsFor(BlockLoopWidth width) {
#if KOVA_WIDE_VECTORS
  if (width == BlockLoopWidth::bits512)
    return loops512;
  if (width == BlockLoopWidth::bits256)
    return loops256;
#endif
  (void)width;
  return portableLoops;
}

// Narrower loops than the processor's widest, when a test asks for them.
const BlockLoops *limited = nullptr;

const BlockLoops &loops() {
  static const BlockLoops &detected = loopsFor(widest());
  return limited ? *limited : detected;
}

} // namespace

void addWeightedValues(double *sums, int floats, const float *const *values, const double *weights,
                       int count) {
  loops().addWeightedValues(sums, floats, values, weights, count);
}

void startWeightedValues(double *sums, int floats, const float *const *values,
                         const double *weights, int count) {
  loops().startWeightedValues(sums, floats, values, weights, count);
}

void addScaledSums(double *sums, int floats, const double *values, double value) {
  loops().addScaledSums(sums, floats, values, value);
}

void addScaledGroup(double *sums, int floats, const float *const *values, const double *weights,
                    int count, double scale) {
  loops().addScaledGroup(sums, floats, values, weights, count, scale);
}

void spanDisplacements(const SequenceSpan &span, const double *const keys[4], int floats,
                       double *out) {
  loops().spanDisplacements(span, keys, floats, out);
}

void scaleValues(double *out, int floats, const float *values, double value) {
  loops().scaleValues(out, floats, values, value);
}

void spanOfMaps(const SequenceSpan &span, const float *const maps[4], const double values[4],
                int floats, double *out) {
  loops().spanOfMaps(span, maps, values, floats, out);
}

BlockLoopWidth limitBlockLoops(BlockLoopWidth widestAllowed) {
  BlockLoopWidth width = int(widestAllowed) < int(widest()) ? widestAllowed : widest();
  limited = width == widest() ? nullptr : &loopsFor(width);
  return width;
}
