// The value encodings of LightWave object files beyond plain big-endian numbers: variable-length
// indices, padded names, vectors.
#include "io/lwo_primitives.h"

namespace simhost {

std::uint32_t readVx(ByteReader &in) {
  // The first byte selects the width without being consumed: 00 05 gives 5, and FF 01 00 00 gives
  // 65536.
  if (in.peekU1() == 0xFF)
    return in.u4() & 0x00FFFFFFu;
  return in.u2();
}

std::string readS0(ByteReader &in) {
  std::string text;
  for (;;) {
    if (in.atEnd())
      in.fail("name \"" + text.substr(0, 40) + "\" has no terminating NUL");
    char c = char(in.u1());
    if (c == '\0')
      break;
    text.push_back(c);
  }
  // The NUL counts towards the length: "ab" takes three bytes and a pad, "abc" takes four and
  // none.
  bool oddLength = (text.size() + 1) % 2 != 0;
  if (oddLength && !in.atEnd())
    in.skip(1);
  return text;
}

std::array<float, 3> readVec12(ByteReader &in) {
  std::array<float, 3> v;
  for (float &component : v)
    component = in.f4();
  return v;
}

} // namespace simhost
