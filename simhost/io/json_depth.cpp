// A bound on how deeply JSON input may nest.
#include "io/json_depth.h"

#include <algorithm>

namespace simhost {

// One pass over the bytes. Brackets inside strings do not count, and an escaped quote does not end
// a string. After 100 open brackets, the 101st at offset 100 returns 100.
std::optional<std::size_t> offsetNestedTooDeep(const char *text, std::size_t size) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < size; ++i) {
    char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth)
        return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

// Counts the newlines before offset, which must not exceed the text's length.
std::size_t lineAt(const char *text, std::size_t offset) {
  return 1 + std::size_t(std::count(text, text + offset, '\n'));
}

} // namespace simhost
