// Finds a lip-sync track's format from its content and checks its cues.
#include "io/lipsync_track.h"

#include <cmath>

#include "io/lipsync_formats.h"

namespace simhost {

namespace {

// Returns the whole first non-blank line, not one word, so that the caller can match "lipsync
// version 1". Only the first 4096 bytes are searched.
std::string_view firstWord(std::string_view text) {
  for (const TextLine &line : splitLines(text.substr(0, 4096))) {
    std::string_view word = trimmed(line.text);
    if (!word.empty())
      return word;
  }
  return {};
}

std::string_view withoutBom(std::string_view text) {
  return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

void checkCues(const LipsyncTrack &track, const std::string &name) {
  if (track.cues.empty())
    throw PerformanceError(name + ": the track holds no mouth cues");
  const MouthCue *previous = nullptr;
  for (const MouthCue &cue : track.cues) {
    if (cue.end < cue.start)
      throw PerformanceError(cue.where + ": the cue ends (" + std::to_string(cue.end) +
                             " s) before it starts (" + std::to_string(cue.start) + " s)");
    // Cues may touch. The tolerance forgives rounding: a start of 0.3 passes after an end of 0.1 +
    // 0.2, which is slightly above 0.3 in doubles.
    if (previous && cue.start < previous->end - 1e-9)
      throw PerformanceError(cue.where + ": the time goes backwards (" + std::to_string(cue.start) +
                             " s after a cue ending at " + std::to_string(previous->end) + " s)");
    previous = &cue;
  }
}

} // namespace

// A new cue has no length until the next switch sets its end. Switches at 0, 0.5 and 1.2 give cues
// 0 to 0.5, 0.5 to 1.2, and 1.2 to 1.2. Two switches at the same time are accepted and leave a cue
// of no length.
void appendSwitch(LipsyncTrack &track, double start, std::string_view shape,
                  const std::string &where) {
  if (!track.cues.empty() && start < track.cues.back().start)
    throw PerformanceError(where + ": the time goes backwards (" + std::to_string(start) +
                           " s after " + std::to_string(track.cues.back().start) + " s)");
  if (!track.cues.empty())
    track.cues.back().end = start;
  track.cues.push_back({start, start, std::string(shape), where, false});
}

// Call it after the last appendSwitch, as it marks whichever cue is then last.
void closeSwitches(LipsyncTrack &track) {
  if (!track.cues.empty())
    track.cues.back().closing = true;
}

double cueTime(std::string_view text, const std::string &where) {
  std::optional<double> value = parseNumber(trimmed(text));
  if (!value)
    throw PerformanceError(where + ": " + shownText(text) + " is not a time in seconds");
  if (*value < 0.0 || *value > kLongestPerformance)
    throw PerformanceError(where + ": the time " + shownText(text) + " lies outside 0 to " +
                           std::to_string(int(kLongestPerformance)) + " seconds");
  return *value;
}

// Picks the reader by how the first non-blank line begins. Tab-separated text has no mark of its
// own, so it is the fallback and must stay last, after the test for an empty track.
LipsyncTrack parseLipsyncTrack(std::string_view text, const std::string &name,
                               std::optional<double> fps) {
  std::string_view start = firstWord(text);
  LipsyncTrack track;
  if (start.substr(0, 1) == "{")
    track = parseRhubarbJson(withoutBom(text), name);
  else if (start.substr(0, 1) == "<")
    track = parseRhubarbXml(text, name);
  else if (start.substr(0, 11) == "MohoSwitch1") {
    // Only this format needs the rate, so the others ignore fps.
    if (!fps || !std::isfinite(*fps) || *fps <= 0.0)
      throw PerformanceError(name + ": a Moho switch file counts frames without a rate: give "
                                    "--fps");
    track = parseMohoSwitch(text, name, *fps);
  } else if (start.substr(0, 17) == "lipsync version 1")
    track = parsePapagayoProject(text, name);
  else if (start.empty())
    throw PerformanceError(name + ": the track is empty");
  else
    track = parseRhubarbTsv(text, name);
  // Checks the cues of every format alike, before the duration is taken from them.
  checkCues(track, name);
  // The latest cue end can only raise the duration a reader has set, not shorten it.
  for (const MouthCue &cue : track.cues)
    track.duration = std::max(track.duration, cue.end);
  return track;
}

// The path doubles as the name shown in error messages.
LipsyncTrack readLipsyncTrack(const std::string &path, std::optional<double> fps) {
  return parseLipsyncTrack(readPerformanceFile(path), path, fps);
}

} // namespace simhost
