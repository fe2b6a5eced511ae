// Feeds arbitrary bytes, as a .gltf and a .glb file, to the capture reader's
// glTF path: the weight curves of the first animation that moves weights.
// Every accepted curve has increasing times and a value per time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "input_file.h"
#include "io/capture_take.h"

namespace {

void load(const std::uint8_t *data, std::size_t size, const char *extension) {
  InputFile file("weights", data, size, extension);
  try {
    simhost::CaptureTake take = simhost::readCaptureTake(file.path(), {});
    for (const auto &channel : take.channels)
      for (std::size_t i = 0; i < channel.times.size(); ++i)
        if (channel.values.size() != channel.times.size() || !std::isfinite(channel.values[i]) ||
            (i > 0 && channel.times[i] <= channel.times[i - 1]))
          std::abort();
  } catch (const std::runtime_error &) {
  } catch (const std::invalid_argument &) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  load(data, size, ".gltf");
  load(data, size, ".glb");
  return 0;
}
