// Feeds arbitrary bytes to the lip-sync track readers (the format is found
// from the content), with and without a frame rate. Whatever is accepted
// must be cues in time order that do not overlap, with finite times.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "io/lipsync_track.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char *>(data), size);
  for (std::optional<double> fps : {std::optional<double>{}, std::optional<double>{24.0}}) {
    try {
      simhost::LipsyncTrack track = simhost::parseLipsyncTrack(text, "fuzz", fps);
      double previousEnd = 0.0;
      for (const auto &cue : track.cues) {
        if (!std::isfinite(cue.start) || !std::isfinite(cue.end) || cue.end < cue.start ||
            cue.start < previousEnd - 1e-9 || cue.shape.empty())
          std::abort();
        previousEnd = cue.end;
      }
      if (track.cues.empty())
        std::abort();
    } catch (const simhost::PerformanceError &) {
    }
  }
  return 0;
}
