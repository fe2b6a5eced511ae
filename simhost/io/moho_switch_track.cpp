// Moho / Papagayo switch files: "MohoSwitch1", then "frame name" lines with
// frames counted from 1 and no rate of their own; each shape lasts until
// the next line, the last line closes the recording.
#include "io/lipsync_formats.h"

namespace simhost {

LipsyncTrack parseMohoSwitch(std::string_view text, const std::string &name, double fps) {
  LipsyncTrack track;
  track.format = "Moho switch";
  bool header = true;
  for (const TextLine &line : splitLines(text)) {
    std::string_view content = trimmed(line.text);
    if (content.empty())
      continue;
    std::string where = name + ":" + std::to_string(line.number);
    if (header) {
      header = false; // "MohoSwitch1", checked by the caller
      continue;
    }
    std::size_t gap = content.find_first_of(" \t");
    if (gap == std::string_view::npos)
      throw PerformanceError(where + ": expected \"frame name\", found " + shownText(content));
    std::optional<double> frame = parseNumber(content.substr(0, gap));
    std::string_view shape = trimmed(content.substr(gap));
    if (!frame || *frame < 1.0 || *frame > kLongestPerformance * fps)
      throw PerformanceError(where + ": " + shownText(content.substr(0, gap)) +
                             " is not a frame (counted from 1)");
    double start = (*frame - 1.0) / fps;
    appendSwitch(track, start, shape, where);
  }
  closeSwitches(track);
  return track;
}

} // namespace simhost
