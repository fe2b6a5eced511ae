// Bounded reading and strict number parsing for performance files.
#include "io/performance_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace simhost {

std::string readPerformanceFile(const std::string &path, std::size_t limit) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw PerformanceError(path + ": cannot read the file");
  // Checked before opening, because opening a named pipe could block and a device may have no end.
  if (!S_ISREG(info.st_mode))
    throw PerformanceError(path + ": not a regular file");
  if (std::size_t(info.st_size) > limit)
    throw PerformanceError(path + ": larger than " + std::to_string(limit >> 20) + " MB");
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw PerformanceError(path + ": cannot read the file");
  std::string text(std::size_t(info.st_size), '\0');
  in.read(text.data(), std::streamsize(text.size()));
  // The buffer has the size stat reported, so a file that grows meanwhile is not read past that
  // size, and one that shrinks is cut here to the bytes really read. Such a short read sets the
  // fail and end bits but not the bad bit tested below.
  text.resize(std::size_t(in.gcount()));
  if (in.bad())
    throw PerformanceError(path + ": cannot read the file");
  return text;
}

std::vector<TextLine> splitLines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);
  // The lines are views into the caller's text, which must outlive them.
  std::vector<TextLine> lines;
  int number = 1;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.push_back({line, number++});
    if (end == std::string_view::npos)
      break;
    // A final line end leaves the text empty and adds no line: "a\n" gives one line, "a\n\n" gives
    // two, the second empty.
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

std::optional<double> parseNumber(std::string_view text) {
  if (text.empty() || text.size() > 64)
    return std::nullopt;
  // Only the characters of a decimal number: strtod would also take
  // "nan", "inf" and hexadecimal floats.
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == 'e' || c == 'E'))
      return std::nullopt;
  // strtod needs a terminating zero, which a string_view does not promise.
  std::string copy(text);
  char *end = nullptr;
  errno = 0;
  double value = std::strtod(copy.c_str(), &end);
  // The end test refuses text that strtod takes only in part, such as "1e" or "1.5-2"; the others
  // refuse overflow such as "1e999".
  if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string shownText(std::string_view text) {
  constexpr std::size_t shown = 40;
  std::string out = "\"";
  // Control characters become '?', so a piece of input cannot break the message's line.
  for (char c : text.substr(0, shown))
    out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
  if (text.size() > shown)
    out += "...";
  return out + "\"";
}

} // namespace simhost
