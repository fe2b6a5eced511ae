// The mixer's weighted sum as the hardware allows it: plain loops over the
// maps' contiguous float arrays, with no host calls in between. The yardstick
// for the plug-in's evaluate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// One map's stored values: `count` entries of three floats, entry e for the
// point points[e] (null points: entry e is point e, the map is dense).
struct MapArrays {
  const float *values = nullptr;
  const std::uint32_t *points = nullptr;
  std::size_t count = 0;
};

// out (3 floats per point) = base + the sum over the maps of weight × offset.
void weightedSum(const float *base, std::size_t pointCount, const std::vector<MapArrays> &maps,
                 const float *weights, float *out);

} // namespace bench
