// Lip-sync tracks: a timed row of mouth shapes, as lip-sync tools write them
// (Rhubarb Lip Sync TSV, JSON and XML; Moho switch files; Papagayo projects).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/performance_text.h"

namespace simhost {

struct MouthCue {
  double start = 0.0; // seconds from the start of the track
  double end = 0.0;
  std::string shape;
  std::string where; // "<file>:<line>" or "<file>: mouthCues[3]", for messages
  // The track's closing cue: it marks the end of the recording and holds
  // its shape from then on; its end equals its start.
  bool closing = false;
};

struct LipsyncTrack {
  std::string format;         // "Rhubarb TSV", "Rhubarb JSON", ...
  std::vector<MouthCue> cues; // in time order, never overlapping
  double duration = 0.0;      // seconds: the end of the last cue or the stated duration
};

// Reads the track; the format is found from the content. `fps` is needed by
// Moho switch files, whose frames carry no rate. Throws PerformanceError
// naming the file and the line (or JSON field) of the first fault.
LipsyncTrack readLipsyncTrack(const std::string &path, std::optional<double> fps);
LipsyncTrack parseLipsyncTrack(std::string_view text, const std::string &name,
                               std::optional<double> fps);

} // namespace simhost
