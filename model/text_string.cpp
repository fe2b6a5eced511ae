// The text type the mixer owns: an exact-size heap buffer holding the text and a NUL, and the
// length.
#include "model/text_string.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The int result limits text to INT_MAX bytes; text must not be null, which the callers check
// first.
int textLength(const char *text) {
  return static_cast<int>(std::strlen(text));
}

// Both counts exclude the NUL. A zero count skips its memcpy, so "ab" with 2 and "" with 0 gives a
// 3-byte buffer. If new throws, nothing has been changed yet, so the calling string keeps its old
// text.
std::unique_ptr<char[]> joinedCopy(const char *first, int firstCount, const char *second,
                                   int secondCount) {
  std::unique_ptr<char[]> buffer(new char[firstCount + secondCount + 1]);
  if (firstCount > 0)
    std::memcpy(buffer.get(), first, firstCount);
  if (secondCount > 0)
    std::memcpy(buffer.get() + firstCount, second, secondCount);
  buffer[firstCount + secondCount] = '\0';
  return buffer;
}

} // namespace

TextString::TextString() : data_(joinedCopy("", 0, "", 0)), length_(0) {}

// Delegating first gives the string an empty buffer, so a null argument still leaves data_ set.
TextString::TextString(const char *text) : TextString() {
  if (text)
    assignBytes(text, textLength(text));
}

TextString::TextString(int number) : TextString() {
  assignInt(number);
}

TextString::TextString(const TextString &other) : TextString() {
  if (other.data_)
    assignBytes(other.data_.get(), other.length_);
}

TextString::~TextString() {}

// Assigning from a cleared string gives the empty text with a buffer, so isNull() does not carry
// over to the copy.
TextString &TextString::operator=(const TextString &other) {
  if (&other != this)
    assignBytes(other.data_ ? other.data_.get() : "", other.length_);
  return *this;
}

TextString &TextString::operator=(const char *text) {
  if (text && text != data_.get())
    assignBytes(text, textLength(text));
  return *this;
}

void TextString::assignInt(int number) {
  // The longest 32-bit result, "-2147483648", takes 11 characters and the NUL.
  char buffer[25];
  std::snprintf(buffer, sizeof buffer, "%i", number);
  assignBytes(buffer, textLength(buffer));
}

void TextString::append(const TextString &other) {
  if (other.data_)
    appendBytes(other.data_.get(), other.length_);
}

void TextString::append(const char *text) {
  if (text)
    appendBytes(text, textLength(text));
}

TextString TextString::operator+(const TextString &other) const {
  TextString joined(*this);
  joined.append(other);
  return joined;
}

TextString TextString::operator+(const char *text) const {
  TextString joined(*this);
  joined.append(text);
  return joined;
}

bool TextString::equals(const TextString &other) const {
  // The lengths are compared first, so memcmp stays inside both buffers.
  return data_ && other.data_ && length_ == other.length_ &&
         std::memcmp(data_.get(), other.data_.get(), length_) == 0;
}

bool TextString::equals(const char *text) const {
  return data_ && text && std::strcmp(data_.get(), text) == 0;
}

// The pointer is null after clear(), and any later change to the string frees the buffer it points
// to.
const char *TextString::c_str() const {
  return data_.get();
}

int TextString::length() const {
  return length_;
}

bool TextString::isNull() const {
  return data_ == nullptr;
}

void TextString::clear() {
  data_.reset();
  // appendBytes copies length_ bytes from "" when there is no buffer, so the length must drop to 0
  // together with it.
  length_ = 0;
}

// Unsigned 32-bit arithmetic: overlong or non-digit text wraps instead of
// overflowing a signed integer.
int TextString::toInt() const {
  if (!data_ || length_ == 0)
    return 0;
  const bool negative = data_[0] == '-';
  const int first = negative ? 1 : 0;
  // Place starts at the leading digit's power of ten and shrinks by ten per digit. For "-42",
  // first is 1 and place becomes 10, so sum is 4 * 10 + 2 * 1 = 42 and the result is -42. A lone
  // "-" gives 0.
  unsigned int place = 1;
  for (int digit = first + 1; digit < length_; ++digit)
    place *= 10u;
  unsigned int sum = 0;
  for (int index = first; index < length_; ++index) {
    sum += static_cast<unsigned int>(data_[index] - '0') * place;
    place /= 10u;
  }
  return static_cast<int>(negative ? 0u - sum : sum);
}

TextString TextString::substring(int from, int to) const {
  TextString part;
  if (from < 0)
    from = 0;
  if (!data_ || from >= to || from > length_)
    return part;
  // For "abcdef", substring(2, 4) copies 2 bytes, "cd", and substring(4, 9) stops at 6 and gives
  // "ef". A from equal to the length copies nothing.
  const int end = to < length_ ? to : length_;
  part.assignBytes(data_.get() + from, end - from);
  return part;
}

void TextString::assignBytes(const char *text, int count) {
  // The copy is made before the old buffer goes: text may lie inside it.
  data_ = joinedCopy(text, count, "", 0);
  length_ = count;
}

void TextString::appendBytes(const char *text, int count) {
  // The join is finished before data_ lets go of the old buffer, and count was passed by value, so
  // appending "ab" to itself gives "abab" with length 4.
  data_ = joinedCopy(data_ ? data_.get() : "", length_, text, count);
  length_ += count;
}
