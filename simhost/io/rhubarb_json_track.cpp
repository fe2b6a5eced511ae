// Rhubarb Lip Sync's JSON output: metadata.duration and mouthCues of
// start, end (seconds, as numbers or numeric strings) and value (the shape).
#include <nlohmann/json.hpp>

#include "io/json_depth.h"
#include "io/lipsync_formats.h"

namespace simhost {

namespace {

// Text is left to cueTime and its checks; a number is checked here against the range from 0 to
// kLongestPerformance, both ends included.
double jsonTime(const nlohmann::json &value, const std::string &where) {
  if (value.is_string())
    return cueTime(value.get<std::string>(), where);
  if (value.is_number()) {
    double number = value.get<double>();
    // The negated form also refuses a NaN, for which both comparisons are false.
    if (!(number >= 0.0 && number <= kLongestPerformance))
      throw PerformanceError(where + ": the time " + value.dump() + " lies outside 0 to " +
                             std::to_string(int(kLongestPerformance)) + " seconds");
    return number;
  }
  throw PerformanceError(where + ": expected a time in seconds (a number or numeric text)");
}

} // namespace

LipsyncTrack parseRhubarbJson(std::string_view text, const std::string &name) {
  // Checked on the raw text before the parse, so deep nesting is refused before a document is
  // built from it.
  if (auto deep = offsetNestedTooDeep(text.data(), text.size()))
    throw PerformanceError(name + ":" + std::to_string(lineAt(text.data(), *deep)) +
                           ": JSON nested too deeply");
  // With false as the last argument a syntax error gives a discarded value instead of an
  // exception, so is_discarded must be asked before anything else.
  nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded())
    throw PerformanceError(name + ": not valid JSON");
  if (!document.is_object() || !document.contains("mouthCues"))
    throw PerformanceError(name + ": mouthCues: missing (not a Rhubarb JSON track)");
  const nlohmann::json &cues = document["mouthCues"];
  if (!cues.is_array())
    throw PerformanceError(name + ": mouthCues: expected an array");
  LipsyncTrack track;
  track.format = "Rhubarb JSON";
  for (std::size_t i = 0; i < cues.size(); ++i) {
    std::string where = name + ": mouthCues[" + std::to_string(i) + "]";
    const nlohmann::json &cue = cues[i];
    if (!cue.is_object())
      throw PerformanceError(where + ": expected an object");
    // cue is const, and operator[] on a const object needs the key to exist, so all three are
    // checked before one is read. A gap in the fourth cue is reported at mouthCues[3].end, for
    // example.
    for (const char *field : {"start", "end", "value"})
      if (!cue.contains(field))
        throw PerformanceError(where + "." + field + ": missing");
    if (!cue["value"].is_string() || cue["value"].get<std::string>().empty())
      throw PerformanceError(where + ".value: expected the mouth shape as text");
    track.cues.push_back({jsonTime(cue["start"], where + ".start"),
                          jsonTime(cue["end"], where + ".end"), cue["value"].get<std::string>(),
                          where, false});
  }
  // The duration is optional: without it track.duration keeps its initial value, but one that is
  // present and malformed still throws.
  if (document.contains("metadata") && document["metadata"].is_object() &&
      document["metadata"].contains("duration"))
    track.duration = jsonTime(document["metadata"]["duration"], name + ": metadata.duration");
  return track;
}

} // namespace simhost
