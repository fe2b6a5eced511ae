// Lines of a text read by offset: a line's ending is what its span ends with.
#include "io/text_lines.h"

namespace simhost {

std::string_view TextLines::withEnding(std::size_t line) const {
  std::size_t start = starts_[line];
  std::size_t end = line + 1 < starts_.size() ? starts_[line + 1] : bytes_.size();
  return {reinterpret_cast<const char *>(bytes_.data()) + start, end - start};
}

std::string_view TextLines::ending(std::size_t line) const {
  std::string_view text = withEnding(line);
  if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n")
    return "\r\n";
  if (!text.empty() && text.back() == '\n')
    return "\n";
  return "";
}

std::string_view TextLines::operator[](std::size_t line) const {
  std::string_view text = withEnding(line);
  return text.substr(0, text.size() - ending(line).size());
}

} // namespace simhost
