/*
 * Checks parseFrameRange on text alone: accepted strings must give the exact first and last frame,
 * refused ones must throw std::invalid_argument, and the widest accepted ranges must still have a
 * count that fits an int.
 */
#include <gtest/gtest.h>

#include "commands/frame_range.h"

namespace {

using simhost::parseFrameRange;

TEST(FrameRange, ReadsRangesAndSingleFrames) {
  struct Case {
    const char *text;
    int first, last;
  };
  // A dash before a number is its sign and a dash after one is the separator, so "-20--5" reads as
  // -20 to -5.
  for (Case c : {Case{"0-60", 0, 60}, Case{"5-5", 5, 5}, Case{"-10-10", -10, 10},
                 Case{"-20--5", -20, -5}, Case{"12", 12, 12}}) {
    auto range = parseFrameRange(c.text);
    EXPECT_EQ(range.first, c.first) << c.text;
    EXPECT_EQ(range.last, c.last) << c.text;
  }
}

TEST(FrameRange, RefusesMalformedAndBackwardsRanges) {
  // Also ranges whose count overflows an int or whose last frame has no
  // successor, and numbers beyond an int.
  for (const char *text : {"", "a-b", "1-", "-", "1-2-3", "1 - 2", "10x", "-2147483648-0",
                           "0-2147483647", "5-2147483647", "0-99999999999"})
    EXPECT_THROW(parseFrameRange(text), std::invalid_argument) << text;
  try {
    parseFrameRange("60-0");
    FAIL();
  } catch (const std::invalid_argument &e) {
    EXPECT_NE(std::string(e.what()).find("backwards"), std::string::npos);
  }
}

TEST(FrameRange, TheLargestRangesThatCanRun) {
  // 2147483646 - 0 + 1 is 2147483647, the largest int.
  EXPECT_EQ(parseFrameRange("0-2147483646").count(), 2147483647);
  EXPECT_EQ(parseFrameRange("-2147483647--1").count(), 2147483647);
  EXPECT_EQ(parseFrameRange("2147483646").count(), 1);
}

} // namespace
