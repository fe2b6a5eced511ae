// Text helpers shared by the readers of lip-sync tracks and capture takes:
// a bounded file read, lines without BOM or CR, and strict numbers.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace simhost {

// A fault in a track, a take or a map: "<file>:<line>: <what>" or
// "<file>: <field>: <what>". Nothing has been written when it is thrown.
class PerformanceError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Larger than any real take (a ten-minute 60 fps take is about 20 MB).
constexpr std::size_t kPerformanceFileLimit = 256u << 20;

// The file's bytes; only a regular file is read, up to the limit.
std::string readPerformanceFile(const std::string &path, std::size_t limit = kPerformanceFileLimit);

struct TextLine {
  std::string_view text; // without the end of line (LF or CRLF)
  int number = 0;        // counted from 1
};

// The lines of the text, a leading UTF-8 byte order mark dropped; a last
// line without an end of line counts, an empty text has no lines.
std::vector<TextLine> splitLines(std::string_view text);

// The text without leading and trailing spaces and tabs.
std::string_view trimmed(std::string_view text);

// A decimal number taking the whole text; nothing for anything else,
// NaN and infinities included.
std::optional<double> parseNumber(std::string_view text);

// Times beyond this (in seconds, about eleven days) are not a performance.
constexpr double kLongestPerformance = 1e6;

// The text a message shows for a piece of input, shortened.
std::string shownText(std::string_view text);

} // namespace simhost
