// The text type the mixer owns: an exact-size heap buffer holding the text and
// a NUL, and the length. Every change allocates a new buffer of the new size;
// the copy is always made before the old buffer is freed, so a string may be
// assigned or appended from itself. Only clear() leaves a string with no buffer
// (isNull); such a string reads as empty wherever text is needed.
#pragma once

#include <memory>

class TextString {
public:
  TextString();
  // A null pointer gives the empty text.
  explicit TextString(const char *text);
  // Formatted with "%i".
  explicit TextString(int number);
  TextString(const TextString &other);
  virtual ~TextString();

  TextString &operator=(const TextString &other);
  // No change for null or for this string's own buffer.
  TextString &operator=(const char *text);
  void assignInt(int number);

  void append(const TextString &other);
  void append(const char *text);
  TextString operator+(const TextString &other) const;
  TextString operator+(const char *text) const;

  // Byte-wise; false when either side has no buffer.
  bool equals(const TextString &other) const;
  bool equals(const char *text) const;

  const char *c_str() const;
  int length() const;
  bool isNull() const;
  void clear();

  // Decimal digits with an optional leading '-'; characters are not checked,
  // every one counts as a digit. The empty text gives 0.
  int toInt() const;
  // Characters [from, min(to, length)); empty when from >= to or from > length.
  // A negative from counts as 0.
  TextString substring(int from, int to) const;

private:
  void assignBytes(const char *text, int count);
  void appendBytes(const char *text, int count);

  std::unique_ptr<char[]> data_;
  int length_;
};
