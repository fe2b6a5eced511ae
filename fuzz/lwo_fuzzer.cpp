// Feeds arbitrary bytes to the object reader. Whatever it accepts must hold
// only polygon and map indices within the layer's points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "io/lwo_reader.h"

namespace {

void checkLayer(const simhost::LwoLayer &layer) {
  std::size_t points = layer.mesh.points.size();
  for (const auto &polygon : layer.mesh.polygons)
    for (std::uint32_t corner : polygon)
      if (corner >= points)
        std::abort();
  for (const auto &map : layer.mesh.vmaps)
    for (std::uint32_t point : map.points())
      if (point >= points || !map.get(point))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  try {
    simhost::LwoObject object = simhost::parseLwo(data, size, "fuzz.lwo");
    for (const auto &layer : object.layers)
      checkLayer(layer);
    simhost::chooseLayer(object, -1);
  } catch (const simhost::LwoError &) {
  }
  return 0;
}
