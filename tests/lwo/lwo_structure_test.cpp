// How chunks become layers and meshes, on small hand-built objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lwo_bytes.h"

namespace {

using lwo_test::Bytes;
using lwo_test::chunk;
using lwo_test::form;
using lwo_test::layerChunk;
using lwo_test::parse;
using lwo_test::parseError;
using lwo_test::pointsChunk;
using simhost::LwoObject;
using simhost::mapType;
using testing::ElementsAre;
using testing::HasSubstr;

// Builds a morph map of dimension 3 whose records vary only in x, so one number tells them apart.
// An empty list still gives a chunk with the map's type, dimension and name, but no entries.
Bytes morphChunk(const std::string &name,
                 std::initializer_list<std::pair<std::uint16_t, float>> records) {
  Bytes content;
  content.id("MORF").u2(3).s0(name);
  for (auto [point, x] : records)
    content.u2(point).vec(x, 0, 0);
  return chunk("VMAP", content);
}

// The two points come before any LAYR chunk, so they need a layer made for them: number 0, no
// name, parent -1. The later LAYR chunk must open a second layer and not rename this one.
TEST(LwoStructure, DataBeforeTheFirstLayerChunkFormsLayerZero) {
  LwoObject object = parse(form("LWO2", {pointsChunk(2), layerChunk(5, "five"), pointsChunk(3)}));
  ASSERT_EQ(object.layers.size(), 2u);
  EXPECT_EQ(object.layers[0].number, 0);
  EXPECT_EQ(object.layers[0].name, "");
  EXPECT_EQ(object.layers[0].parent, -1);
  EXPECT_EQ(object.layers[0].mesh.points.size(), 2u);
  EXPECT_EQ(object.layers[1].number, 5);
  EXPECT_EQ(object.layers[1].name, "five");
  EXPECT_EQ(object.layers[1].mesh.points.size(), 3u);
}

TEST(LwoStructure, ObjectWithoutGeometryHasOneEmptyLayer) {
  LwoObject object = parse(form("LWO2", {chunk("TAGS", Bytes().s0("Default"))}));
  ASSERT_EQ(object.layers.size(), 1u);
  EXPECT_TRUE(object.layers[0].mesh.points.empty());
  // The addresses are compared, so chooseLayer has to return the object's own layer and not a
  // copy. With -1 it gives the first layer, even one without points.
  EXPECT_EQ(&chooseLayer(object, -1), &object.layers[0]);
}

TEST(LwoStructure, LayerHeaderFieldsAndOptionalParent) {
  struct Case {
    const char *what;
    Bytes tail; // after the name
    int parent;
  };
  // The first case ends the chunk right after the name. 0xFFFF is -1 as a signed 16-bit value, so
  // it reads the same as a missing field, while 0 is a real parent and must not be taken for
  // "none".
  Case cases[] = {{"no parent field", Bytes(), -1},
                  {"parent 0xFFFF", Bytes().u2(0xFFFF), -1},
                  {"parent 0", Bytes().u2(0), 0},
                  {"parent 2", Bytes().u2(2), 2}};
  for (const Case &c : cases) {
    Bytes layer;
    // Number, flags, pivot and name are the same in each case; only the bytes after the name
    // differ.
    layer.u2(7).u2(1).vec(1.5f, -2, 0.25f).s0("odd").append(c.tail);
    LwoObject object = parse(form("LWO2", {chunk("LAYR", layer)}));
    const simhost::LwoLayer &read = object.layers.at(0);
    EXPECT_EQ(read.parent, c.parent) << c.what;
    EXPECT_EQ(read.number, 7);
    EXPECT_EQ(read.flags, 1);
    EXPECT_EQ(read.name, "odd");
    EXPECT_THAT(read.pivot, ElementsAre(1.5f, -2.0f, 0.25f));
  }
}

TEST(LwoStructure, IndicesCountFromTheLatestPointsChunk) {
  Bytes polygons;
  // The first points chunk fills mesh points 0 and 1, the second 2 to 4. Indices 0 and 2 count
  // from the second, so they become 2 and 4, and the morph's point 1 becomes 3.
  polygons.id("FACE").u2(2).u2(0).u2(2);
  LwoObject object = parse(form("LWO2", {layerChunk(0, ""), pointsChunk(2), pointsChunk(3),
                                         chunk("POLS", polygons), morphChunk("m", {{1, 9.0f}})}));
  const simhost::Mesh &mesh = object.layers[0].mesh;
  ASSERT_EQ(mesh.points.size(), 5u);
  EXPECT_THAT(mesh.points[2], ElementsAre(0.0f, 0.0f, 0.0f)); // first of the second chunk
  EXPECT_THAT(mesh.polygons, ElementsAre(ElementsAre(2u, 4u)));
  EXPECT_THAT(mesh.findMap(mapType("MORF"), "m")->points(), ElementsAre(3u));
}

TEST(LwoStructure, FourByteIndicesKeepTheLow24Bits) {
  Bytes polygons;
  // A first byte of 0xFF announces a four-byte index, and the other three bytes hold its value:
  // 0xFF000002 is point 2. The middle index uses two bytes, so the width has to be decided for
  // each index on its own.
  polygons.id("FACE").u2(3).u4(0xFF000002).u2(0).u4(0xFF000001);
  Bytes morph;
  morph.id("MORF").u2(3).s0("m").u4(0xFF000003).vec(1, 2, 3);
  LwoObject object =
      parse(form("LWO2", {pointsChunk(4), chunk("POLS", polygons), chunk("VMAP", morph)}));
  const simhost::Mesh &mesh = object.layers[0].mesh;
  EXPECT_THAT(mesh.polygons, ElementsAre(ElementsAre(2u, 0u, 1u)));
  // get() gives null for a point without an entry, hence the fatal check before the values are
  // used.
  const float *value = mesh.findMap(mapType("MORF"), "m")->get(3);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value[2], 3.0f);
}

TEST(LwoStructure, ChunksWithoutGeometryAreSkippedWhole) {
  // Each of these holds bytes that would read as points or maps if parsed.
  Bytes nestedForm;
  // After its type the nested form holds a whole points chunk. A reader that walked into it would
  // end up with three points instead of two.
  nestedForm.id("SURF").append(pointsChunk(1));
  Bytes surface;
  surface.s0("Default").s0("").id("COLR").u2(12).vec(1, 1, 1);
  // A VMAD record names a point and a polygon before its values. Its header looks like that of a
  // VMAP, but it must leave the mesh without a map.
  Bytes vmad;
  vmad.id("MORF").u2(3).s0("m").u2(0).u2(0).vec(5, 5, 5);
  // ZZZZ has three bytes of content and so a pad byte. Skipping it without the pad would put the
  // reader one byte off for every chunk that follows.
  LwoObject object =
      parse(form("LWO3", {layerChunk(0, ""), chunk("ZZZZ", Bytes().u1(1).u1(2).u1(3)),
                          chunk("FORM", nestedForm), chunk("SURF", surface), chunk("VMAD", vmad),
                          pointsChunk(2)}));
  const simhost::Mesh &mesh = object.layers[0].mesh;
  EXPECT_EQ(mesh.points.size(), 2u);
  EXPECT_TRUE(mesh.vmaps.empty());
  EXPECT_EQ(object.formType, "LWO3");
}

TEST(LwoStructure, LastChunkMayLackItsPadByte) {
  Bytes file = form("LWO2", {pointsChunk(1), chunk("ZZZZ", Bytes().u1(7))});
  file.data.pop_back();                          // the pad
  // The form size has to shrink with the file, or the form would claim a byte that is not there.
  // It is 4 for the type, 20 for the points chunk and 10 for ZZZZ with its pad, so its low byte
  // goes from 34 to 33.
  file.data[7] = std::uint8_t(file.data[7] - 1); // form size
  EXPECT_EQ(parse(file).layers[0].mesh.points.size(), 1u);
}

TEST(LwoStructure, EveryPolygonTypeIsKept) {
  // Both types land in the one polygon list, in file order.
  Bytes patches, bones;
  patches.id("PTCH").u2(4).u2(0).u2(1).u2(2).u2(3);
  bones.id("BONE").u2(2).u2(0).u2(3);
  LwoObject object =
      parse(form("LWO2", {pointsChunk(4), chunk("POLS", patches), chunk("POLS", bones)}));
  EXPECT_THAT(object.layers[0].mesh.polygons,
              ElementsAre(ElementsAre(0u, 1u, 2u, 3u), ElementsAre(0u, 3u)));
}

// The count word's top six bits are flags; curves use four of them as
// further count bits.
TEST(LwoStructure, PolygonCountWordFlagBits) {
  Bytes face, curve;
  // 0xFC03 has all six top bits set and 3 in the low ten. For a face the count is 3 whatever the
  // flags say.
  face.id("FACE").u2(0xFC03).u2(0).u2(1).u2(2);
  // Bit 12 adds 1024 to the count of 2; bits 10 and 11 stay flags.
  curve.id("CURV").u2(0x1C02);
  // Bit 12 moves down two places to become 1024, which with the low 2 makes 1026 indices. A reader
  // that took only the low ten bits would stop after two and read the rest as further polygons.
  for (int i = 0; i < 1026; ++i)
    curve.u2(1);
  LwoObject object =
      parse(form("LWO2", {pointsChunk(3), chunk("POLS", face), chunk("POLS", curve)}));
  const auto &polygons = object.layers[0].mesh.polygons;
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_THAT(polygons[0], ElementsAre(0u, 1u, 2u));
  EXPECT_EQ(polygons[1].size(), 1026u);
}

TEST(LwoStructure, RepeatedMapChunksMergeAndLaterValuesWin) {
  // Point 1 is in both chunks. It keeps one entry, so the map has three and not four, and its
  // value is the later 5.
  LwoObject object = parse(form("LWO2", {pointsChunk(3), morphChunk("m", {{0, 1.0f}, {1, 2.0f}}),
                                         morphChunk("m", {{1, 5.0f}, {2, 6.0f}})}));
  const simhost::Mesh &mesh = object.layers[0].mesh;
  ASSERT_EQ(mesh.vmaps.size(), 1u);
  const simhost::VertexMap &map = mesh.vmaps[0];
  EXPECT_EQ(map.entryCount(), 3u);
  EXPECT_EQ(map.get(1)[0], 5.0f);
}

// A map read point 0, 1, 2, ... in order is kept without its point list
// until a point comes out of that order; every way of leaving it gives the
// map the records say, later values winning.
TEST(LwoStructure, MapsInOrderAndOutOfItGiveTheRecordsValues) {
  using Records = std::vector<std::pair<std::uint16_t, float>>;
  struct Case {
    const char *what;
    std::vector<Records> chunks;
    std::vector<std::uint32_t> points; // in entry order
    std::vector<float> x;              // by point 0, 1, 2, 3 (NaN: none)
  };
  const float none = std::nanf("");
  const Case cases[] = {
      {"dense in order", {{{0, 1}, {1, 2}, {2, 3}, {3, 4}}}, {0, 1, 2, 3}, {1, 2, 3, 4}},
      {"in order over two chunks", {{{0, 1}, {1, 2}}, {{2, 3}}}, {0, 1, 2}, {1, 2, 3, none}},
      {"a point again", {{{0, 1}, {1, 2}, {1, 7}}}, {0, 1}, {1, 7, none, none}},
      {"out of order at once", {{{2, 3}, {0, 1}, {1, 2}}}, {2, 0, 1}, {1, 2, 3, none}},
      {"out of order later", {{{0, 1}, {1, 2}, {3, 4}, {2, 3}}}, {0, 1, 3, 2}, {1, 2, 3, 4}},
      {"starting past 0", {{{1, 2}, {2, 3}}}, {1, 2}, {none, 2, 3, none}},
  };
  for (const Case &c : cases) {
    // form() takes an initializer list, whose length is fixed where it is written. The number of
    // map chunks differs from case to case, so the form is put together by hand, with its type
    // inside the content that the size counts.
    Bytes content;
    content.id("LWO2").append(pointsChunk(4));
    for (const Records &records : c.chunks) {
      // Each chunk repeats the same type, dimension and name, so the records of a case all go into
      // one map.
      Bytes map;
      map.id("MORF").u2(3).s0("m");
      for (auto [point, x] : records)
        map.u2(point).vec(x, 0, 0);
      content.append(chunk("VMAP", map));
    }
    Bytes file;
    file.id("FORM").u4(std::uint32_t(content.data.size())).append(content);
    LwoObject object = parse(file);
    const simhost::VertexMap &map = object.layers.at(0).mesh.vmaps.at(0);
    // Entry order is that of a point's first appearance: records 0, 1, 3, 2 keep that order, while
    // 0, 1, 1 gives only 0, 1.
    EXPECT_EQ(map.points(), c.points) << c.what;
    for (std::uint32_t point = 0; point < 4; ++point) {
      const float *value = map.get(point);
      float expected = c.x[point];
      // NaN compares unequal even to itself, so isnan decides whether an entry is expected. A null
      // from get() must go with it.
      EXPECT_EQ(value == nullptr, std::isnan(expected)) << c.what << " point " << point;
      if (value && !std::isnan(expected)) {
        EXPECT_EQ(value[0], expected) << c.what << " point " << point;
      }
    }
  }
}

TEST(LwoStructure, SameMapNameWithAnotherDimensionIsRefused) {
  Bytes weight;
  // The type and name equal those of the first map and only the dimension differs. That first map
  // has no records, so its header alone must fix the dimension at 3.
  weight.id("MORF").u2(1).s0("m");
  std::string message =
      parseError(form("LWO2", {pointsChunk(1), morphChunk("m", {}), chunk("VMAP", weight)}));
  EXPECT_THAT(message, HasSubstr("MORF map \"m\" has dimension 1 here but 3"));
}

TEST(LwoStructure, SelectionMapsHaveEntriesWithoutValues) {
  Bytes pick;
  // With dimension 0 a record is just its point index, so the two words after the name are two
  // entries, 2 and 0, kept in that order.
  pick.id("PICK").u2(0).s0("selected").u2(2).u2(0);
  LwoObject object = parse(form("LWO2", {pointsChunk(3), chunk("VMAP", pick)}));
  const simhost::VertexMap &map = object.layers[0].mesh.vmaps.at(0);
  EXPECT_EQ(map.dim(), 0);
  EXPECT_THAT(map.points(), ElementsAre(2u, 0u));
}

TEST(LwoStructure, MapsStayInTheirLayer) {
  LwoObject object =
      parse(form("LWO2", {layerChunk(1, "a"), pointsChunk(2), morphChunk("m", {{1, 1}}),
                          layerChunk(2, "b"), pointsChunk(2)}));
  EXPECT_EQ(object.layers[0].mesh.vmaps.size(), 1u);
  EXPECT_TRUE(object.layers[1].mesh.vmaps.empty());
  // -1 picks the first layer in the file, here the one numbered 1, so it is not looked up as a
  // layer number.
  EXPECT_EQ(chooseLayer(object, -1).number, 1);
}

} // namespace
