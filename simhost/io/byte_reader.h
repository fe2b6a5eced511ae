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

  std::uint8_t peekU1() const;
  std::uint8_t u1();
  std::uint16_t u2();
  std::uint32_t u4();
  float f4();
  void skip(std::size_t count);
  // A reader over the next count bytes; this reader moves past them.
  ByteReader take(std::size_t count);

  [[noreturn]] void fail(const std::string &what) const { throw BinaryDataError(what, offset()); }

private:
  void need(std::size_t count) const;

  const std::uint8_t *data_;
  std::size_t size_;
  std::size_t base_;
  std::size_t position_ = 0;
};

} // namespace simhost
