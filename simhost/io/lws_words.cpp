/*
 * Cuts a line into words and turns single words into numbers. The cutting functions return views
 * into the caller's text, which must outlive them. Only spaces and tabs separate words, so a
 * carriage return stays part of its word. A number function takes the whole word or returns
 * nothing, without saying why.
 */
#include "io/lws_words.h"

#include <cerrno>
#include <cstdlib>

namespace simhost {

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t';
}

} // namespace

std::string_view trimmedLine(std::string_view line) {
  while (!line.empty() && blank(line.front()))
    line.remove_prefix(1);
  while (!line.empty() && blank(line.back()))
    line.remove_suffix(1);
  return line;
}

std::vector<std::string_view> lineWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && blank(line[at]))
      ++at;
    std::size_t start = at;
    while (at < line.size() && !blank(line[at]))
      ++at;
    // Blanks at the end of a line leave at equal to start; the test keeps them from adding an
    // empty word.
    if (at > start)
      words.push_back(line.substr(start, at - start));
  }
  return words;
}

std::string_view firstWord(std::string_view line) {
  line = trimmedLine(line);
  std::size_t end = 0;
  while (end < line.size() && !blank(line[end]))
    ++end;
  return line.substr(0, end);
}

std::string_view afterFirstWord(std::string_view line) {
  line = trimmedLine(line);
  std::size_t end = firstWord(line).size();
  // Exactly one blank is skipped, so of two spaces after the first word the second stays in the
  // rest. Without the length test, substr would throw on a line of one word.
  return end < line.size() ? line.substr(end + 1) : std::string_view();
}

// strtod and strtoll want a NUL-terminated text; words are short, but a
// hostile one may not be, and only 64 characters can make a number.
std::optional<double> wordAsDouble(std::string_view word) {
  if (word.empty() || word.size() > 64)
    return std::nullopt;
  std::string text(word);
  char *end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "1.5x" ends short and is refused.
  if (end != text.c_str() + text.size())
    return std::nullopt;
  return value;
}

std::optional<long long> wordAsInteger(std::string_view word) {
  if (word.empty() || word.size() > 24)
    return std::nullopt;
  std::string text(word);
  char *end = nullptr;
  // strtoll leaves errno alone on success, so an ERANGE from an earlier call would refuse a good
  // number.
  errno = 0;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (end != text.c_str() + text.size() || errno == ERANGE)
    return std::nullopt;
  return value;
}

std::optional<unsigned long long> wordAsHex(std::string_view word) {
  // Sixteen digits fill 64 bits exactly, so value cannot wrap. "ff" gives 15, then 15 * 16 + 15 =
  // 255.
  if (word.empty() || word.size() > 16)
    return std::nullopt;
  unsigned long long value = 0;
  for (char c : word) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0)
      return std::nullopt;
    value = value * 16 + unsigned(digit);
  }
  return value;
}

const char *whatBreaksTheLine(std::string_view text) {
  // Taken as unsigned, since bytes above 127 could otherwise be negative and pass for control
  // characters.
  for (unsigned char byte : text) {
    if (byte == '\n' || byte == '\r')
      return "a line break";
    if (byte < 32)
      return "a control character";
  }
  return nullptr;
}

} // namespace simhost
