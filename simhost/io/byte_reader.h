// A bounds-checked cursor over big-endian bytes. Every read checks the bytes
// that remain, so data from files can never make it read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace simhost {

// Malformed or short data; offset is the byte position in the whole buffer.
class BinaryDataError : public std::runtime_error {
public:
  BinaryDataError(const std::string &what, std::size_t offset)
      : std::runtime_error(what), offset_(offset) {}
  std::size_t offset() const { return offset_; }

private:
  std::size_t offset_;
};

class ByteReader {
public:
  // baseOffset is the position of data[0] in the whole buffer, so that a
  // reader over a part still reports positions in the whole.
  ByteReader(const std::uint8_t *data, std::size_t size, std::size_t baseOffset = 0)
      : data_(data), size_(size), base_(baseOffset) {}

  std::size_t offset() const { return base_ + position_; }
  std::size_t remaining() const { return size_ - position_; }
  bool atEnd() const { return position_ == size_; }

  // Inline: a reader of a big object makes these calls for every value.
  std::uint8_t peekU1() const {
    need(1);
    return data_[position_];
  }
  std::uint8_t u1() {
    need(1);
    return data_[position_++];
  }
  std::uint16_t u2() {
    need(2);
    const std::uint8_t *p = data_ + position_;
    position_ += 2;
    return std::uint16_t((unsigned(p[0]) << 8) | unsigned(p[1]));
  }
  std::uint32_t u4() {
    need(4);
    const std::uint8_t *p = data_ + position_;
    position_ += 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
  }
  float f4();
  // count big-endian floats into out, checked once for all of them.
  void floats(float *out, std::size_t count);
  void skip(std::size_t count);
  // A reader over the next count bytes; this reader moves past them.
  ByteReader take(std::size_t count);

  [[noreturn]] void fail(const std::string &what) const { throw BinaryDataError(what, offset()); }

private:
  void need(std::size_t count) const {
    if (count > remaining())
      cutShort(count);
  }
  [[noreturn]] void cutShort(std::size_t count) const;

  const std::uint8_t *data_;
  std::size_t size_;
  std::size_t base_;
  std::size_t position_ = 0;
};

} // namespace simhost
