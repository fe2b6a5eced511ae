/*
 * Copies the base positions to the output, then adds one map after another, each scaled by its
 * weight, in a dense or a sparse loop.
 */
#include "limit_sum.h"

#include <cstring>

namespace bench {

namespace {

void addDense(const MapArrays &map, float weight, float *out) {
  std::size_t floats = map.count * 3;
  for (std::size_t i = 0; i < floats; ++i)
    out[i] += weight * map.values[i];
}

void addSparse(const MapArrays &map, float weight, float *out) {
  for (std::size_t e = 0; e < map.count; ++e) {
    // The entry's place in the map and its point's place in out differ: entry 2 for point 7 reads
    // floats 6 to 8 and adds to floats 21 to 23.
    float *at = out + std::size_t(map.points[e]) * 3;
    const float *value = map.values + e * 3;
    at[0] += weight * value[0];
    at[1] += weight * value[1];
    at[2] += weight * value[2];
  }
}

} // namespace

void weightedSum(const float *base, std::size_t pointCount, const std::vector<MapArrays> &maps,
                 const float *weights, float *out) {
  std::memcpy(out, base, pointCount * 3 * sizeof(float));
  for (std::size_t m = 0; m < maps.size(); ++m) {
    if (maps[m].points)
      addSparse(maps[m], weights[m], out);
    else
      addDense(maps[m], weights[m], out);
  }
}

} // namespace bench
