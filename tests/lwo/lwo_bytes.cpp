/*
 * Builds LightWave object bytes in memory for the parser tests. The small writers append to one
 * buffer and return it, so calls chain; chunk and form then wrap finished content with an id and a
 * size.
 */
#include "lwo_bytes.h"

#include <bit>

namespace lwo_test {

Bytes &Bytes::u1(std::uint8_t value) {
  data.push_back(value);
  return *this;
}

Bytes &Bytes::u2(std::uint16_t value) {
  // High byte first: 0x1234 becomes 12 34.
  return u1(std::uint8_t(value >> 8)).u1(std::uint8_t(value));
}

Bytes &Bytes::u4(std::uint32_t value) {
  return u2(std::uint16_t(value >> 16)).u2(std::uint16_t(value));
}

Bytes &Bytes::f4(float value) {
  return u4(std::bit_cast<std::uint32_t>(value));
}

Bytes &Bytes::id(const std::string &fourCharacters) {
  for (char c : fourCharacters)
    u1(std::uint8_t(c));
  return *this;
}

Bytes &Bytes::s0(const std::string &text) {
  id(text).u1(0);
  // Text of even length plus its NUL is odd, so a second zero follows: "ab" takes four bytes, "x"
  // two.
  if (text.size() % 2 == 0)
    u1(0);
  return *this;
}

Bytes &Bytes::append(const Bytes &other) {
  data.insert(data.end(), other.data.begin(), other.data.end());
  return *this;
}

Bytes chunk(const std::string &id, const Bytes &content) {
  Bytes out;
  // The size counts the content only, not the pad byte that may follow.
  out.id(id).u4(std::uint32_t(content.data.size())).append(content);
  if (content.data.size() % 2 != 0)
    out.u1(0);
  return out;
}

Bytes form(const std::string &type, std::initializer_list<Bytes> chunks) {
  Bytes body;
  body.id(type);
  for (const Bytes &c : chunks)
    body.append(c);
  Bytes out;
  // The form size includes the four-byte type, so a form without chunks has size 4.
  out.id("FORM").u4(std::uint32_t(body.data.size())).append(body);
  return out;
}

Bytes layerChunk(std::uint16_t number, const std::string &name) {
  return chunk("LAYR", Bytes().u2(number).u2(0).vec(0, 0, 0).s0(name));
}

Bytes pointsChunk(int count) {
  Bytes points;
  for (int i = 0; i < count; ++i)
    points.vec(float(i), float(2 * i), float(3 * i));
  return chunk("PNTS", points);
}

simhost::LwoObject parse(const Bytes &file) {
  return simhost::parseLwo(file.data.data(), file.data.size(), "test.lwo");
}

// Only LwoError is turned into text; any other exception leaves the function and fails the test.
std::string parseError(const Bytes &file) {
  try {
    parse(file);
  } catch (const simhost::LwoError &error) {
    return error.what();
  }
  return "";
}

} // namespace lwo_test
