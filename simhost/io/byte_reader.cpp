// A bounds-checked cursor over big-endian bytes.
#include "io/byte_reader.h"

#include <bit>

namespace simhost {

void ByteReader::need(std::size_t count) const {
  if (count > remaining())
    fail("data ends " + std::to_string(count - remaining()) + " byte(s) too early");
}

std::uint8_t ByteReader::peekU1() const {
  need(1);
  return data_[position_];
}

std::uint8_t ByteReader::u1() {
  need(1);
  return data_[position_++];
}

std::uint16_t ByteReader::u2() {
  need(2);
  const std::uint8_t *p = data_ + position_;
  position_ += 2;
  return std::uint16_t((unsigned(p[0]) << 8) | unsigned(p[1]));
}

std::uint32_t ByteReader::u4() {
  need(4);
  const std::uint8_t *p = data_ + position_;
  position_ += 4;
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
         std::uint32_t(p[3]);
}

float ByteReader::f4() {
  return std::bit_cast<float>(u4());
}

void ByteReader::skip(std::size_t count) {
  need(count);
  position_ += count;
}

ByteReader ByteReader::take(std::size_t count) {
  need(count);
  ByteReader part(data_ + position_, count, offset());
  position_ += count;
  return part;
}

} // namespace simhost
