// Malformed objects are refused with the file name and the byte where the
// fault is. Offsets below are counted by hand: the header takes bytes 0-11,
// a chunk's content starts 8 bytes after its ID.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lwo_bytes.h"

namespace {

using lwo_test::Bytes;
using lwo_test::chunk;
using lwo_test::form;
using lwo_test::layerChunk;
using lwo_test::parse;
using lwo_test::parseError;
using lwo_test::pointsChunk;
using testing::HasSubstr;
using testing::StartsWith;

// Puts the characters in as they are, with no size, NUL or padding.
Bytes raw(const std::string &text) {
  return Bytes().id(text);
}

// Overwrites the first eight bytes, so the file must have at least that many. It works on a copy,
// which lets a test give a false size or correct one after appending bytes by hand.
Bytes withFormSize(Bytes file, std::uint32_t size) {
  Bytes header;
  header.id("FORM").u4(size);
  std::copy(header.data.begin(), header.data.end(), file.data.begin());
  return file;
}

// LAYR at 12 (26 bytes), PNTS of 3 points at 38 (44 bytes); the next chunk
// starts at 82 and its content at 90.
Bytes layerWithThreePoints(const Bytes &next) {
  return form("LWO2", {layerChunk(0, ""), pointsChunk(3), next});
}

// The count word is written as given and not derived from the indices, so a case can claim more
// points than follow.
Bytes polygonsChunk(std::uint16_t countWord, std::initializer_list<std::uint16_t> indices) {
  Bytes content;
  content.id("FACE").u2(countWord);
  for (std::uint16_t index : indices)
    content.u2(index);
  return chunk("POLS", content);
}

struct Case {
  const char *what;
  Bytes file;
  std::string message; // after "test.lwo: "
};

TEST(LwoHostile, RefusedWithFileAndPlace) {
  // The broken chunk is appended after an empty form is built, because chunk() would write a true
  // size. The form size is then corrected to 32 - 8 = 24, so that the chunk size is the only
  // fault.
  Bytes hugeChunk = form("LWO2", {});
  hugeChunk.id("PNTS").u4(0xFFFFFFFF).vec(1, 2, 3);
  hugeChunk = withFormSize(hugeChunk, std::uint32_t(hugeChunk.data.size() - 8));

  Bytes layerHeaderAtEnd = form("LWO2", {});
  layerHeaderAtEnd.id("LAYR").u4(18);
  // Twelve covers the type (4) and the chunk header (8), leaving 0 bytes for the 18 claimed.
  layerHeaderAtEnd = withFormSize(layerHeaderAtEnd, 12);

  Bytes cutChunkHeader = form("LWO2", {});
  cutChunkHeader.id("PNT");
  // Seven is the type (4) plus the three bytes of the cut id.
  cutChunkHeader = withFormSize(cutChunkHeader, 7);

  Bytes hugeDimension;
  // One value of this map needs 65535 * 4 = 262140 bytes, but only 12 follow. Content starts at
  // 90; type, dimension, name and point index take 4 + 2 + 2 + 2, so the value starts at 100.
  hugeDimension.id("MORF").u2(65535).s0("m").u2(0).vec(1, 2, 3);

  Bytes unterminatedName;
  // Content starts at 20 and the name at 20 + 2 + 2 + 12 = 36; its three letters run to the chunk
  // end at 39, where the error is placed.
  unterminatedName.u2(0).u2(0).vec(0, 0, 0).id("abc");

  Bytes mapBeyondPoints;
  // Two records, for points 0 and 3. With three points the first is valid and the second fails: 90
  // + 4 + 2 + 2 = 98 is the first record, and 98 + 6 = 104 the second. Without points the first
  // fails already, at 20 + 8 = 28.
  mapBeyondPoints.id("WGHT").u2(1).s0("w").u2(0).f4(1).u2(3).f4(1);

  Case cases[] = {
      {"empty file", Bytes(), "not a LightWave object"},
      {"not IFF", raw("hello, world"), "not a LightWave object"},
      {"header cut short", Bytes().id("FORM").u2(0), "file ends inside the header at byte 4"},
      {"other IFF form", form("ILBM", {}), "not a LightWave object (form ILBM)"},
      {"layered LightWave 5", form("LWLO", {}),
       "LWLO objects (LightWave 5 layered) are not supported; save it as LWO2"},
      {"form size beyond the file", withFormSize(form("LWO2", {}), 100),
       "form size 100 does not fit the file's 12 bytes at byte 4"},
      {"form size without the type", withFormSize(form("LWO2", {}), 0),
       "form size 0 does not fit the file's 12 bytes at byte 4"},
      {"chunk size 0xFFFFFFFF", hugeChunk,
       "PNTS chunk of 4294967295 bytes runs past the end of the form (12 bytes left) at byte 12"},
      {"layer header with nothing after it", layerHeaderAtEnd,
       "LAYR chunk of 18 bytes runs past the end of the form (0 bytes left) at byte 12"},
      {"empty layer chunk", form("LWO2", {chunk("LAYR", Bytes())}),
       "LAYR chunk: data ends 2 byte(s) too early at byte 20"},
      {"chunk header cut short", cutChunkHeader,
       "chunk header cut short: 3 byte(s) left in the form at byte 12"},
      {"unterminated layer name", form("LWO2", {chunk("LAYR", unterminatedName)}),
       "LAYR chunk: name \"abc\" has no terminating NUL at byte 39"},
      {"partial point", form("LWO2", {chunk("PNTS", Bytes().vec(1, 2, 3).u1(0))}),
       "PNTS chunk: size 13 is not a whole number of points at byte 20"},
      {"polygon count beyond the data", layerWithThreePoints(polygonsChunk(1023, {0, 1})),
       "POLS chunk: polygon of 1023 points runs past the chunk end at byte 94"},
      {"polygon index beyond the points", layerWithThreePoints(polygonsChunk(3, {0, 1, 3})),
       "POLS chunk: point index 3 is outside the points chunk's 3 points at byte 100"},
      {"map index beyond the points", layerWithThreePoints(chunk("VMAP", mapBeyondPoints)),
       "VMAP chunk: point index 3 is outside the points chunk's 3 points at byte 104"},
      {"map before any points", form("LWO2", {chunk("VMAP", mapBeyondPoints)}),
       "VMAP chunk: point index 0 is outside the points chunk's 0 points at byte 28"},
      {"dimension 65535 with a short record", layerWithThreePoints(chunk("VMAP", hugeDimension)),
       "VMAP chunk: the value of point 0 needs 262140 bytes, 12 remain at byte 100"},
  };
  // The whole message is compared, so the wording and the byte offset both count; the case's label
  // is printed on failure.
  for (const Case &c : cases)
    EXPECT_EQ(parseError(c.file), "test.lwo: " + c.message) << c.what;
}

// The large dimension alone is no error, because no record follows that would need a value of that
// size.
TEST(LwoHostile, MapWithHugeDimensionAndNoRecordsIsAnEmptyMap) {
  Bytes map;
  map.id("MORF").u2(65535).s0("wide");
  simhost::LwoObject object = parse(layerWithThreePoints(chunk("VMAP", map)));
  const simhost::VertexMap &read = object.layers[0].mesh.vmaps.at(0);
  EXPECT_EQ(read.dim(), 65535);
  EXPECT_EQ(read.entryCount(), 0u);
}

// Every map's per-point index costs memory for every point of its layer, so
// many tiny map chunks over many points would cost far more memory than the
// file has bytes.
TEST(LwoHostile, ManyMapsOverManyPointsAreRefused) {
  // A per-point index for each map would need 2000 * 20000 = 40 million entries, from a file of
  // under 280,000 bytes.
  Bytes file = form("LWO2", {pointsChunk(20000)});
  for (int i = 0; i < 2000; ++i) {
    Bytes map;
    std::string name = "w"; // not "w" + ...: a false -Wrestrict with GCC 12 at -O3
    name += std::to_string(i);
    map.id("WGHT").u2(1).s0(name);
    file.append(chunk("VMAP", map));
  }
  // The maps were appended behind the finished form, so its size must be raised to include them;
  // otherwise they would be ignored as trailing bytes.
  file = withFormSize(file, std::uint32_t(file.data.size() - 8));
  EXPECT_THAT(parseError(file),
              HasSubstr("layer 0 has 2000 vertex maps over 20000 points, more than a file of "
                        "this size can hold at byte 12"));
}

// The form size is left as it was, so the extra header lies outside the form. Read as a chunk, its
// size would be refused.
TEST(LwoHostile, TrailingBytesAfterTheFormAreIgnored) {
  Bytes file = form("LWO2", {pointsChunk(1)});
  file.id("JUNK").u4(0xFFFFFFFF);
  EXPECT_EQ(parse(file).layers[0].mesh.points.size(), 1u);
}

} // namespace
