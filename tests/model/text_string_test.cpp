/*
 * Checks a string class that owns its buffer and has two states without text: empty, with a buffer
 * holding "", and cleared, with no buffer at all. The tests cover copying, conversion to and from
 * integers, cutting, joining and comparing, with attention to null input and to arguments that
 * point into the string's own buffer. The parameterised tests print their case through PrintTo, so
 * a failure names its input.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <string>

#include "model/text_string.h"

namespace {

// A cleared string returns a null pointer, from which std::string must not be built, so it gets a
// visible marker instead.
std::string text(const TextString &s) {
  return s.c_str() ? std::string(s.c_str()) : "<null>";
}

TEST(TextString, ConstructionGivesOwnedCopies) {
  EXPECT_EQ(text(TextString()), "");
  EXPECT_FALSE(TextString().isNull());
  EXPECT_EQ(text(TextString(static_cast<const char *>(nullptr))), "");

  char source[] = "legs";
  TextString copy(source);
  // Changing the source array afterwards must not reach the copy.
  source[0] = 'p';
  EXPECT_EQ(text(copy), "legs");
  EXPECT_EQ(copy.length(), 4);

  TextString second(copy);
  copy.append("!");
  EXPECT_EQ(text(second), "legs");

  TextString cleared("x");
  cleared.clear();
  // Copying a cleared string gives an empty one with a buffer, not another cleared one.
  TextString fromCleared(cleared);
  EXPECT_FALSE(fromCleared.isNull());
  EXPECT_EQ(text(fromCleared), "");
}

TEST(TextString, FormatsIntegers) {
  EXPECT_EQ(text(TextString(-7)), "-7");
  EXPECT_EQ(TextString(-7).length(), 2);
  EXPECT_EQ(text(TextString(0)), "0");
  // INT_MIN has no positive counterpart in int, so simply negating it before writing the digits
  // would overflow.
  EXPECT_EQ(text(TextString(INT_MIN)), "-2147483648");
  TextString number("abc");
  number.assignInt(2257);
  EXPECT_EQ(text(number), "2257");
  EXPECT_EQ(number.length(), 4);
}

struct IntCase {
  const char *text;
  int expected;
};

void PrintTo(const IntCase &c, std::ostream *out) {
  *out << '"' << c.text << '"';
}

class TextStringToInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(TextStringToInt, ReadsDecimal) {
  EXPECT_EQ(TextString(GetParam().text).toInt(), GetParam().expected);
}

// Characters are not checked: ':' is one past '9', so "1:" reads 1*10 + 10.
INSTANTIATE_TEST_SUITE_P(Texts, TextStringToInt,
                         ::testing::Values(IntCase{"2257", 2257}, IntCase{"-12", -12},
                                           IntCase{"", 0}, IntCase{"0", 0}, IntCase{"-", 0},
                                           IntCase{"007", 7}, IntCase{"1:", 20},
                                           IntCase{"2147483647", 2147483647}));

TEST(TextString, OverlongNumbersWrapWithoutFault) {
  // The value does not fit in an int, so the result is discarded and the test asks only that the
  // call returns.
  TextString digits("123456789012345678901234567890");
  (void)digits.toInt();
  TextString cleared("5");
  cleared.clear();
  EXPECT_EQ(cleared.toInt(), 0);
}

struct SubstringCase {
  int from;
  int to;
  const char *expected;
};

void PrintTo(const SubstringCase &c, std::ostream *out) {
  *out << "substring " << c.from << ", " << c.to;
}

class TextStringSubstring : public ::testing::TestWithParam<SubstringCase> {};

TEST_P(TextStringSubstring, CutsWithinTheText) {
  const TextString source("abcdef");
  const SubstringCase &cut = GetParam();
  TextString part = source.substring(cut.from, cut.to);
  EXPECT_EQ(text(part), cut.expected);
  EXPECT_EQ(part.length(), static_cast<int>(std::string(cut.expected).size()));
  EXPECT_EQ(text(source), "abcdef");
}

// The end is exclusive and both limits are held within the text: 2 to 100 gives "cdef" and -3 to 2
// gives "ab". A start at or after the end, or past the text, gives an empty string.
INSTANTIATE_TEST_SUITE_P(Ranges, TextStringSubstring,
                         ::testing::Values(SubstringCase{2, 100, "cdef"}, SubstringCase{3, 3, ""},
                                           SubstringCase{7, 9, ""}, SubstringCase{0, 2, "ab"},
                                           SubstringCase{6, 8, ""}, SubstringCase{4, 2, ""},
                                           SubstringCase{-3, 2, "ab"}));

TEST(TextString, AssignmentFromItselfOrItsOwnBuffer) {
  TextString name("legs");
  TextString &same = name;
  name = same;
  EXPECT_EQ(text(name), "legs");
  // The source is the string's own buffer, so releasing it before copying would lose the text.
  name = name.c_str();
  EXPECT_EQ(text(name), "legs");
  // Here the source starts inside the buffer: two characters into "legs" leaves "gs".
  name = name.c_str() + 2;
  EXPECT_EQ(text(name), "gs");
  EXPECT_EQ(name.length(), 2);
  // Assigning null keeps the present text, unlike construction from null, which gives an empty
  // string.
  name = static_cast<const char *>(nullptr);
  EXPECT_EQ(text(name), "gs");
}

TEST(TextString, AppendingItselfDoublesIt) {
  TextString name("ab");
  // The argument grows along with the target, so the text to add must be fixed before the buffer
  // changes.
  name.append(name);
  EXPECT_EQ(text(name), "abab");
  // Offset 3 in "abab" points at the last "b", so one character is added.
  name.append(name.c_str() + 3);
  EXPECT_EQ(text(name), "ababb");
  EXPECT_EQ(name.length(), 5);
}

TEST(TextString, ConcatenationLeavesTheOperandsAlone) {
  const TextString prefix("KV: ");
  const TextString name("legs");
  EXPECT_EQ(text(prefix + name), "KV: legs");
  EXPECT_EQ(text(prefix + "arms"), "KV: arms");
  // A null right operand adds nothing.
  EXPECT_EQ(text(prefix + static_cast<const char *>(nullptr)), "KV: ");
  EXPECT_EQ(text(prefix), "KV: ");
}

TEST(TextString, EqualityIsByteWiseAndNeedsBuffers) {
  EXPECT_TRUE(TextString("G:legs").equals(TextString("G:legs")));
  EXPECT_FALSE(TextString("G:legs").equals(TextString("G:Legs")));
  EXPECT_FALSE(TextString("G:leg").equals(TextString("G:legs")));
  EXPECT_TRUE(TextString().equals(TextString("")));
  EXPECT_TRUE(TextString("a").equals("a"));
  EXPECT_FALSE(TextString("a").equals(static_cast<const char *>(nullptr)));

  TextString cleared;
  cleared.clear();
  TextString alsoCleared;
  alsoCleared.clear();
  // Without buffers there is nothing to compare, so two cleared strings are unequal, and a cleared
  // one also differs from an empty one although both have length 0.
  EXPECT_FALSE(cleared.equals(alsoCleared));
  EXPECT_FALSE(cleared.equals(TextString()));
}

TEST(TextString, ClearedStringCanBeRefilled) {
  TextString name("legs");
  name.clear();
  EXPECT_TRUE(name.isNull());
  EXPECT_EQ(name.c_str(), nullptr);
  EXPECT_EQ(name.length(), 0);
  EXPECT_EQ(text(name.substring(0, 3)), "");
  // Appending must work without an existing buffer, and so must the assignment further down.
  name.append("arms");
  EXPECT_EQ(text(name), "arms");
  name.clear();
  name = "hands";
  EXPECT_EQ(text(name), "hands");
}

} // namespace
