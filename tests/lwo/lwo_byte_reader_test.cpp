/*
 * Tests the big-endian reader and the index and name readers built on it, using small byte arrays.
 * Besides the values, it checks how far each read moves and that a read past the end throws.
 */
#include <gtest/gtest.h>

#include <functional>

#include "io/byte_reader.h"
#include "io/lwo_primitives.h"

namespace {

using simhost::BinaryDataError;
using simhost::ByteReader;

// Bytes 4 to 7, 3F 80 00 00, are the big-endian IEEE form of 1.0.
const std::uint8_t kBytes[] = {0x12, 0x34, 0x56, 0x78, 0x3F, 0x80, 0x00, 0x00, 0xFF, 0x01};

TEST(LwoByteReader, ReadsBigEndianValues) {
  ByteReader in(kBytes, sizeof kBytes);
  EXPECT_EQ(in.u2(), 0x1234);
  EXPECT_EQ(in.u1(), 0x56);
  EXPECT_EQ(in.u1(), 0x78);
  EXPECT_EQ(in.f4(), 1.0f);
  EXPECT_EQ(in.u2(), 0xFF01);
  EXPECT_TRUE(in.atEnd());
}

// A read that needs one byte more than remains throws at its start, counted
// in the whole buffer, and leaves the reader where it was.
TEST(LwoByteReader, ReadsPastTheEndThrowWithTheWholeBufferOffset) {
  struct Read {
    const char *name;
    std::size_t needs;
    std::function<void(ByteReader &)> read;
  };
  const Read reads[] = {
      {"u1", 1, [](ByteReader &in) { in.u1(); }},
      {"u2", 2, [](ByteReader &in) { in.u2(); }},
      {"u4", 4, [](ByteReader &in) { in.u4(); }},
      {"f4", 4, [](ByteReader &in) { in.f4(); }},
      {"skip", 3, [](ByteReader &in) { in.skip(3); }},
      {"take", 3, [](ByteReader &in) { in.take(3); }},
  };
  for (const Read &r : reads) {
    ByteReader whole(kBytes, sizeof kBytes);
    whole.skip(3);
    ByteReader part = whole.take(5); // bytes 3 to 7
    // Leaves one byte less than the read needs. For u4 it skips 5 - 3 = 2, so the reader stands at
    // byte 3 + 2 = 5 with three bytes left, and expected is 8 - 3 = 5.
    part.skip(5 - (r.needs - 1));
    std::size_t expected = 8 - (r.needs - 1);
    ASSERT_EQ(part.offset(), expected) << r.name;
    try {
      r.read(part);
      ADD_FAILURE() << r.name << " read past the end";
    } catch (const BinaryDataError &error) {
      EXPECT_EQ(error.offset(), expected) << r.name;
    }
    EXPECT_EQ(part.offset(), expected) << r.name;
  }
}

TEST(LwoPrimitives, IndicesNamesAndTheirEdges) {
  // A leading 0xFF marks a four-byte index whose other three bytes hold the value; otherwise the
  // index takes two bytes.
  const std::uint8_t index[] = {0xFF, 0x12, 0x34, 0x56, 0x00, 0x07};
  ByteReader indices(index, sizeof index);
  EXPECT_EQ(simhost::readVx(indices), 0x123456u);
  EXPECT_EQ(simhost::readVx(indices), 7u);

  // The 0xFF promises three more bytes, but only two follow.
  const std::uint8_t shortIndex[] = {0xFF, 0x00, 0x01};
  ByteReader cut(shortIndex, sizeof shortIndex);
  EXPECT_THROW(simhost::readVx(cut), BinaryDataError);

  // "ab" and its NUL take three bytes, so a pad byte makes four; "x" and its NUL are already even.
  const std::uint8_t names[] = {'a', 'b', 0, 0, 'x', 0, 'y', 'z'};
  ByteReader in(names, sizeof names);
  EXPECT_EQ(simhost::readS0(in), "ab"); // odd length with NUL: padded
  EXPECT_EQ(in.offset(), 4u);
  EXPECT_EQ(simhost::readS0(in), "x");
  EXPECT_EQ(in.offset(), 6u);
  EXPECT_THROW(simhost::readS0(in), BinaryDataError); // no NUL before the end
}

} // namespace
