// Frame ranges as the command line writes them: "A-B", both ends included.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace simhost {

struct FrameRange {
  int first = 0;
  int last = 0;
  int count() const { return last - first + 1; }
};

// Why a range cannot be run ("" when it can): its frame count must fit an
// int and the frame after the last must exist.
std::string frameRangeFault(const FrameRange &range);

// "0-60", "-10-10", "5-5" or a single frame "12". Throws std::invalid_argument
// with a message for malformed text or a backwards range.
FrameRange parseFrameRange(const std::string &text);

} // namespace simhost
