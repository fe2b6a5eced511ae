// Hand-built LightWave object bytes for tests, written straight from the
// file layout (big-endian, padded chunks) without the reader's helpers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "io/lwo_reader.h"

namespace lwo_test {

struct Bytes {
  std::vector<std::uint8_t> data;

  Bytes &u1(std::uint8_t value);
  Bytes &u2(std::uint16_t value);
  Bytes &u4(std::uint32_t value);
  Bytes &f4(float value);
  Bytes &id(const std::string &fourCharacters);
  Bytes &s0(const std::string &text);
  Bytes &vec(float x, float y, float z) { return f4(x).f4(y).f4(z); }
  Bytes &append(const Bytes &other);
};

// ID, size, content and a pad byte when the size is odd.
Bytes chunk(const std::string &id, const Bytes &content);
// FORM, size, type and the chunks.
Bytes form(const std::string &type, std::initializer_list<Bytes> chunks);

Bytes layerChunk(std::uint16_t number, const std::string &name);
Bytes pointsChunk(int count); // points (i, 2i, 3i)

simhost::LwoObject parse(const Bytes &file);
// The message of the LwoError the file raises, or "" when it parses.
std::string parseError(const Bytes &file);

} // namespace lwo_test
