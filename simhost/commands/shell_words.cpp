// Quoting outside text for the job scripts and printed commands of a farm.
#include "commands/shell_words.h"

#include <cctype>

namespace simhost {

std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  quoted += '\'';
  return quoted;
}

namespace {

// Characters no shell gives a meaning to inside a word.
bool plainWord(std::string_view word) {
  if (word.empty())
    return false;
  for (char c : word)
    if (!std::isalnum(static_cast<unsigned char>(c)) &&
        std::string_view("_@%+=:,./-").find(c) == std::string_view::npos)
      return false;
  return true;
}

} // namespace

std::string shellCommandLine(const std::vector<std::string> &words) {
  std::string line;
  for (const std::string &word : words) {
    if (!line.empty())
      line += ' ';
    line += plainWord(word) ? word : shellQuoted(word);
  }
  return line;
}

} // namespace simhost
