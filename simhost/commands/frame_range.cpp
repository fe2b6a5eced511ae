#include "commands/frame_range.h"

#include <charconv>

namespace simhost {

namespace {

// Reads an optionally negative whole number from text[at...]; moves at.
bool readFrame(const std::string &text, std::size_t &at, int &frame) {
  const char *begin = text.data() + at;
  const char *end = text.data() + text.size();
  auto [next, error] = std::from_chars(begin, end, frame);
  if (error != std::errc() || next == begin)
    return false;
  at = std::size_t(next - text.data());
  return true;
}

} // namespace

FrameRange parseFrameRange(const std::string &text) {
  FrameRange range;
  std::size_t at = 0;
  bool ok = readFrame(text, at, range.first);
  if (ok && at == text.size()) {
    range.last = range.first;
    return range;
  }
  ok = ok && at < text.size() && text[at] == '-';
  ++at;
  ok = ok && readFrame(text, at, range.last) && at == text.size();
  if (!ok)
    throw std::invalid_argument("--frames \"" + text + "\": expected FIRST-LAST, such as 0-60");
  if (range.last < range.first)
    throw std::invalid_argument("--frames \"" + text + "\": the range runs backwards");
  return range;
}

} // namespace simhost
