// Capture takes: curves of named channels over time, as face-capture apps
// write them (Live Link Face CSV) or glTF animations hold them (weights).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/performance_text.h"

namespace simhost {

struct CaptureChannel {
  std::string name;
  std::vector<double> times; // seconds from the take's start, increasing
  std::vector<double> values;
  // Samples the curve must pass through exactly (a glTF sampler's own
  // keyframes); empty: only the first and the last.
  std::vector<bool> keep{};
  // The value holds until the next sample (a glTF STEP sampler).
  bool stepped = false;
};

struct CaptureTake {
  std::string format;
  std::vector<CaptureChannel> channels;
  double duration = 0.0;
};

// Reads a Live Link Face CSV take or a glTF 2.0 file's first animation that
// moves morph weights; the format is found from the content. `takeFps` is the
// rate of the CSV timecodes' frame field (60 unless the app was set
// otherwise). Throws PerformanceError naming the file and the line or field.
CaptureTake readCaptureTake(const std::string &path, std::optional<double> takeFps);

// A Live Link Face CSV take from its text.
CaptureTake parseLiveLinkCsv(std::string_view text, const std::string &name, double takeFps);

} // namespace simhost
