// Feeds arbitrary bytes to the Live Link Face CSV reader and then to the
// tolerance fit. An accepted take has strictly increasing times and finite
// values, and the fit keeps its first and last samples.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "io/capture_take.h"
#include "performance/linear_spline_fit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char *>(data), size);
  try {
    simhost::CaptureTake take = simhost::parseLiveLinkCsv(text, "fuzz", 60.0);
    for (const auto &channel : take.channels) {
      if (channel.times.size() != channel.values.size() || channel.times.empty())
        std::abort();
      for (std::size_t i = 0; i < channel.times.size(); ++i)
        if (!std::isfinite(channel.values[i]) ||
            (i > 0 && channel.times[i] <= channel.times[i - 1]))
          std::abort();
      auto kept = simhost::fitLinearSpline(channel.times, channel.values, 0.005);
      if (kept.front() != 0 || kept.back() != channel.times.size() - 1)
        std::abort();
    }
  } catch (const simhost::PerformanceError &) {
  }
  return 0;
}
