// The value encodings of LightWave object files that go beyond plain
// big-endian numbers: variable-length indices, padded names, vectors.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "io/byte_reader.h"

namespace simhost {

// VX: a U2, or a U4 with its top byte 0xFF when the index needs more bits.
std::uint32_t readVx(ByteReader &in);
// S0: text up to a NUL, padded to an even length. The pad may be missing
// at the very end of a chunk.
std::string readS0(ByteReader &in);
std::array<float, 3> readVec12(ByteReader &in);

} // namespace simhost
