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

// Formats of switches (each shape from its time to the next one's): the
// cue before ends where this one starts, which may not be earlier.
void appendSwitch(LipsyncTrack &track, double start, std::string_view shape,
                  const std::string &where);
// The last switch closes the recording: it holds its shape from its time on.
void closeSwitches(LipsyncTrack &track);

// A time in seconds from its text, or a PerformanceError at `where`.
double cueTime(std::string_view text, const std::string &where);

} // namespace simhost
