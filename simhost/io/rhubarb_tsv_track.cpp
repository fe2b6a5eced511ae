// Rhubarb Lip Sync's TSV output: "seconds<TAB>shape" lines, each cue lasting
// until the next line; the last line closes the recording.
#include "io/lipsync_formats.h"

namespace simhost {

LipsyncTrack parseRhubarbTsv(std::string_view text, const std::string &name) {
  LipsyncTrack track;
  track.format = "Rhubarb TSV";
  for (const TextLine &line : splitLines(text)) {
    if (trimmed(line.text).empty())
      continue;
    std::string where = name + ":" + std::to_string(line.number);
    std::size_t tab = line.text.find('\t');
    if (tab == std::string_view::npos)
      throw PerformanceError(where + ": expected \"seconds<TAB>shape\", found " +
                             shownText(line.text));
    std::string_view shape = trimmed(line.text.substr(tab + 1));
    if (shape.empty() || shape.find('\t') != std::string_view::npos)
      throw PerformanceError(where + ": expected one mouth shape after the time, found " +
                             shownText(line.text.substr(tab + 1)));
    double start = cueTime(line.text.substr(0, tab), where);
    appendSwitch(track, start, shape, where);
  }
  closeSwitches(track);
  return track;
}

} // namespace simhost
