#pragma once
// A number typed by the user: the whole text as a finite double, as a script line and a choice
// control read it.
#include <charconv>
#include <cmath>
#include <string_view>

namespace simhost {

inline bool parseFiniteNumber(std::string_view text, double &value) {
  const char *end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && rest == end && std::isfinite(value);
}

} // namespace simhost
