/*
 * The out-of-line part of a big-endian cursor: each read checks its length first and then moves
 * the position.
 */
#include "io/byte_reader.h"

#include <bit>

namespace simhost {

// Called when count exceeds what remains, so the subtraction cannot wrap: 4 wanted with 1 left
// reports 3.
void ByteReader::cutShort(std::size_t count) const {
  fail("data ends " + std::to_string(count - remaining()) + " byte(s) too early");
}

float ByteReader::f4() {
  return std::bit_cast<float>(u4());
}

void ByteReader::floats(float *out, std::size_t count) {
  need(4 * count);
  const std::uint8_t *p = data_ + position_;
  for (std::size_t i = 0; i < count; ++i, p += 4)
    out[i] = std::bit_cast<float>((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                  (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]));
  position_ += 4 * count;
}

void ByteReader::skip(std::size_t count) {
  need(count);
  position_ += count;
}

ByteReader ByteReader::take(std::size_t count) {
  need(count);
  // offset() is taken before the position moves, so the part reports positions in the whole
  // buffer.
  ByteReader part(data_ + position_, count, offset());
  position_ += count;
  return part;
}

} // namespace simhost
