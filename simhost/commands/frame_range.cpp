// Frame ranges as the command line writes them: "A-B", both ends included.
#include "commands/frame_range.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace simhost {

namespace {

// Reads an optionally negative whole number from text[at...]; moves at.
bool readFrame(const std::string &text, std::size_t &at, int &frame) {
  const char *begin = text.data() + at;
  const char *end = text.data() + text.size();
  // from_chars takes a leading minus but no plus sign or leading space, and stops at the first
  // character that cannot continue the number: in "0-60" it reads 0 and leaves at on the dash. A
  // number too large for an int comes back as an error.
  auto [next, error] = std::from_chars(begin, end, frame);
  if (error != std::errc() || next == begin)
    return false;
  at = std::size_t(next - text.data());
  return true;
}

} // namespace

std::string frameRangeFault(const FrameRange &range) {
  constexpr int kLastAllowed = std::numeric_limits<int>::max() - 1;
  // Counted in 64 bits, as -2000000000 to 2000000000 holds 4000000001 frames, which an int
  // subtraction would overflow.
  std::int64_t count = std::int64_t(range.last) - std::int64_t(range.first) + 1;
  if (range.last > kLastAllowed)
    return "frame numbers go up to " + std::to_string(kLastAllowed);
  if (count > std::numeric_limits<int>::max())
    return "more than " + std::to_string(std::numeric_limits<int>::max()) + " frames";
  return "";
}

FrameRange parseFrameRange(const std::string &text) {
  FrameRange range;
  std::size_t at = 0;
  bool ok = readFrame(text, at, range.first);
  if (ok && at == text.size()) {
    range.last = range.first;
    return range;
  }
  // Only the dash after the first number separates, so "-10--5" runs from -10 to -5. The step past
  // it is harmless after a failure, since ok then keeps at from being used.
  ok = ok && at < text.size() && text[at] == '-';
  ++at;
  ok = ok && readFrame(text, at, range.last) && at == text.size();
  if (!ok)
    throw std::invalid_argument("--frames \"" + text + "\": expected FIRST-LAST, such as 0-60");
  if (range.last < range.first)
    throw std::invalid_argument("--frames \"" + text + "\": the range runs backwards");
  if (std::string why = frameRangeFault(range); !why.empty())
    throw std::invalid_argument("--frames \"" + text + "\": " + why);
  return range;
}

} // namespace simhost
