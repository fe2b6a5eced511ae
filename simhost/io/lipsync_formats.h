// The per-format readers behind readLipsyncTrack, each filling the cues in
// file order; the common checks (empty, backwards, overlapping) follow in
// lipsync_track.cpp.
#pragma once

#include <string>
#include <string_view>

#include "io/lipsync_track.h"

namespace simhost {

LipsyncTrack parseRhubarbTsv(std::string_view text, const std::string &name);
LipsyncTrack parseRhubarbJson(std::string_view text, const std::string &name);
LipsyncTrack parseRhubarbXml(std::string_view text, const std::string &name);
LipsyncTrack parseMohoSwitch(std::string_view text, const std::string &name, double fps);
LipsyncTrack parsePapagayoProject(std::string_view text, const std::string &name);

// A time in seconds from its text, or a PerformanceError at `where`.
double cueTime(std::string_view text, const std::string &where);

} // namespace simhost
