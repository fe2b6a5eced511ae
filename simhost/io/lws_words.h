// Words and numbers of one line of a LightWave scene or ASCII state block.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simhost {

// The text without spaces and tabs at either end.
std::string_view trimmedLine(std::string_view line);
// The words of a line, split at spaces and tabs.
std::vector<std::string_view> lineWords(std::string_view line);
// The first word, and the rest of the line after the space that follows it
// (kept as it stands: names and paths may hold spaces).
std::string_view firstWord(std::string_view line);
std::string_view afterFirstWord(std::string_view line);

// What in a text keeps it from standing on one line of a scene file (a line
// break, "a line break", or another control character), or null.
const char *whatBreaksTheLine(std::string_view text);

// A whole word as a number, or nothing when the word is not entirely one.
std::optional<double> wordAsDouble(std::string_view word);
std::optional<long long> wordAsInteger(std::string_view word);
// 1 to 16 hex digits (either case), no sign or prefix.
std::optional<unsigned long long> wordAsHex(std::string_view word);

} // namespace simhost
