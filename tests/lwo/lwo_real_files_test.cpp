// Real objects from other programs. Expected numbers were decoded from the
// files with a separate throwaway script, not with this reader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "io/lwo_reader.h"
#include "test_paths.h"

namespace {

using simhost::chooseLayer;
using simhost::LwoObject;
using simhost::mapType;
using simhost::readLwo;
using simhost::VertexMap;
using testing::ElementsAre;

// The callers test for the file first, so the throw is reached only when a test forgets to. An
// empty path is how testdata reports a missing file; without the check it would go to readLwo and
// give a misleading error.
LwoObject readTestObject(const std::string &relative) {
  std::string path = testing_paths::testdata(relative);
  if (path.empty())
    throw std::runtime_error("missing test data " + relative);
  return readLwo(path);
}

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so a helper function would
// end only itself and the test would run on. Use it in the test body before the file is read. The
// caller's semicolon ends the streamed message.
#define SKIP_WITHOUT(relative)                                                                     \
  if (testing_paths::testdata(relative).empty())                                                   \
  GTEST_SKIP() << "test data missing: " << relative

// The null check matters because get() gives null for a point without an entry. ASSERT_NE returns
// from this helper only: the test is marked as failed, but its next lines still run. The
// comparisons allow the few units of rounding that EXPECT_FLOAT_EQ accepts.
void expectPoint(const float *actual, float x, float y, float z) {
  ASSERT_NE(actual, nullptr);
  EXPECT_FLOAT_EQ(actual[0], x);
  EXPECT_FLOAT_EQ(actual[1], y);
  EXPECT_FLOAT_EQ(actual[2], z);
}

// Counts maps, not their entries: each comparison adds 0 or 1.
std::size_t countMaps(const simhost::Mesh &mesh, simhost::MapType type) {
  std::size_t count = 0;
  for (const VertexMap &map : mesh.vmaps)
    count += map.type() == type;
  return count;
}

TEST(LwoRealFiles, FaceWithFiftyThreeDenseMorphs) {
  const char *file = "lwo/facegen/meshExportLwo.lwo";
  SKIP_WITHOUT(file);
  LwoObject object = readTestObject(file);
  EXPECT_EQ(object.formType, "LWO2");
  ASSERT_EQ(object.layers.size(), 1u);
  const simhost::Mesh &mesh = object.layers[0].mesh;
  EXPECT_EQ(object.layers[0].name, "Layer");
  ASSERT_EQ(mesh.points.size(), 700u);
  EXPECT_EQ(mesh.polygons.size(), 709u);
  // The first and the last of the 700 points are compared, so a slip in the stride between points
  // would show at index 699 even if point 0 is right.
  expectPoint(mesh.points[0].data(), 0.33592069149017334f, -55.1599006652832f, -94.29417419433594f);
  expectPoint(mesh.points[699].data(), 1.7589088678359985f, 12.809942245483398f,
              -92.0428466796875f);

  EXPECT_EQ(countMaps(mesh, mapType("MORF")), 53u);
  // Dense means one entry per point, so each MORF map must hold as many entries as the mesh has
  // points, 700. The map name is printed on failure, since 53 maps share these two lines.
  for (const VertexMap &map : mesh.vmaps)
    if (map.type() == mapType("MORF")) {
      EXPECT_EQ(map.dim(), 3) << map.name();
      EXPECT_EQ(map.entryCount(), 700u) << map.name();
    }
  const VertexMap *jawDrop = mesh.findMap(mapType("MORF"), "Modifier.Jaw Drop (AU26)");
  ASSERT_NE(jawDrop, nullptr);
  // The argument of get() is a point index, not a position in the entry list. In a dense map the
  // two can coincide; the sparse maps tested further down tell them apart.
  expectPoint(jawDrop->get(97), -0.006965219974517822f, -16.301101684570312f, 8.650802612304688f);
  const VertexMap *oh = mesh.findMap(mapType("MORF"), "Phoneme.oh");
  ASSERT_NE(oh, nullptr);
  expectPoint(oh->get(77), -0.0708397924900055f, -27.63257598876953f, 8.048751831054688f);

  // Maps a mixer does not use are kept too; the VMADs after them are skipped.
  const VertexMap *uv = mesh.findMap(mapType("TXUV"), "UV Texture 01");
  ASSERT_NE(uv, nullptr);
  EXPECT_EQ(uv->entryCount(), 582u);
  // The map covers 582 of the 700 points and its first entry belongs to point 118, so code that
  // walks a map must take the indices from points() and not count up from 0.
  EXPECT_EQ(uv->points().front(), 118u);
}

TEST(LwoRealFiles, HierarchyLayersKeepNumbersParentsPivotsAndRawPoints) {
  const char *file = "lwo/assimp/LWO2/hierarchy.lwo";
  SKIP_WITHOUT(file);
  LwoObject object = readTestObject(file);
  ASSERT_EQ(object.layers.size(), 4u);
  struct Expected {
    int number, parent;
    const char *name;
    std::array<float, 3> pivot;
    std::size_t points, polygons;
  };
  // Rows follow the order in the file, which is neither the number order nor parents first: layer
  // 3 names layer 4 as its parent before layer 4 appears. The parent column holds layer numbers,
  // not indices, and -1 means no parent.
  const Expected expected[] = {
      {3, 4, "ChildOfRoot0", {0, 0, 0}, 8, 6},
      {4, -1, "RootOfHierarchy", {0, 0, 0}, 266, 288},
      {2, 3, "GrandChildOfRoot0", {0.8f, 0, 1.35f}, 8, 6},
      {1, 4, "ChildOfRoot1", {-2.75f, 0, -0.85f}, 8, 6},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const simhost::LwoLayer &layer = object.layers[i];
    // Adds the layer name to failures inside the loop, including those from expectPoint, whose own
    // lines do not say which layer was being checked.
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(layer.number, expected[i].number);
    EXPECT_EQ(layer.parent, expected[i].parent);
    EXPECT_EQ(layer.name, expected[i].name);
    EXPECT_EQ(layer.flags, 0);
    expectPoint(layer.pivot.data(), expected[i].pivot[0], expected[i].pivot[1],
                expected[i].pivot[2]);
    EXPECT_EQ(layer.mesh.points.size(), expected[i].points);
    EXPECT_EQ(layer.mesh.polygons.size(), expected[i].polygons);
  }
  // Layer 1 has a pivot; its first point is stored as in the file, not moved.
  expectPoint(object.layers[3].mesh.points[0].data(), -1.8f, 0.0f, -0.05f);

  const simhost::Mesh &root = object.layers[1].mesh;
  // Both maps cover the whole root layer: 266 entries for 266 points, so point 265 is the last
  // one.
  for (const char *name : {"Weight=", "Weight0"}) {
    const VertexMap *weight = root.findMap(mapType("WGHT"), name);
    ASSERT_NE(weight, nullptr) << name;
    EXPECT_EQ(weight->dim(), 1);
    EXPECT_EQ(weight->entryCount(), 266u);
    EXPECT_FLOAT_EQ(weight->get(265)[0], 1.0f);
  }
  // Layer 3 comes first and has points too, but layer 4 has weight maps, and those outrank
  // position. In the last check 0 is a number that no layer carries; taken as an index it would
  // have found layer 3.
  EXPECT_EQ(chooseLayer(object, -1).number, 4);
  EXPECT_EQ(chooseLayer(object, 2).name, "GrandChildOfRoot0");
  EXPECT_THROW(chooseLayer(object, 0), simhost::LwoError);
}

TEST(LwoRealFiles, AbsoluteAndRelativeMorphsOfLwo3CubeGiveTheSameShape) {
  const char *file = "lwo/onthez-lwoloader/LWO3/Cube12-AbsoluteMorph.lwo";
  SKIP_WITHOUT(file);
  LwoObject object = readTestObject(file);
  EXPECT_EQ(object.formType, "LWO3");
  ASSERT_EQ(object.layers.size(), 1u);
  const simhost::Mesh &mesh = object.layers[0].mesh;
  ASSERT_EQ(mesh.points.size(), 8u);
  const VertexMap *spot = mesh.findMap(mapType("SPOT"), "AbsoluteMorph");
  const VertexMap *morf = mesh.findMap(mapType("MORF"), "RelativeMorph");
  ASSERT_NE(spot, nullptr);
  ASSERT_NE(morf, nullptr);
  EXPECT_THAT(spot->points(), ElementsAre(4u, 5u, 6u, 7u));
  EXPECT_THAT(morf->points(), ElementsAre(4u, 5u, 6u, 7u));
  // Points outside a sparse map give null, not a zero vector, so a caller can tell "not in the
  // map" from "does not move".
  EXPECT_EQ(spot->get(0), nullptr);
  expectPoint(spot->get(4), -0.07f, 3.3f, -0.07f);
  expectPoint(morf->get(4), 0.43f, 2.8f, 0.43f);
  // SPOT holds positions and MORF holds offsets, so base plus offset must give the position. For
  // point 4, x is -0.5 + 0.43 = -0.07 and y is 0.5 + 2.8 = 3.3. The tolerance absorbs the rounding
  // of the float sum.
  for (std::uint32_t point = 4; point < 8; ++point)
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(mesh.points[point][std::size_t(axis)] + morf->get(point)[axis],
                  spot->get(point)[axis], 1e-5)
          << "point " << point << " axis " << axis;
}

TEST(LwoRealFiles, Lwo3MorphTestHasSparseMorphs) {
  const char *file = "lwo/onthez-lwoloader/LWO3/Morph-Test.lwo";
  SKIP_WITHOUT(file);
  LwoObject object = readTestObject(file);
  ASSERT_EQ(object.layers.size(), 1u);
  const simhost::Mesh &mesh = object.layers[0].mesh;
  EXPECT_EQ(object.layers[0].name, "myObjects");
  EXPECT_EQ(mesh.points.size(), 299u);
  EXPECT_EQ(mesh.polygons.size(), 340u);
  std::size_t triangles = 0;
  for (const auto &polygon : mesh.polygons)
    triangles += polygon.size() == 3;
  EXPECT_EQ(triangles, 94u);

  // The mesh has 299 points, so the three All maps are dense and the other three are sparse, down
  // to 4 entries.
  const std::pair<const char *, std::size_t> entries[] = {
      {"All-Forward", 299},   {"All-Move", 299},    {"All-Up", 299},
      {"Ball-Deflated", 266}, {"Cone-Flatten", 25}, {"Cube-Pyramid", 4}};
  for (auto [name, count] : entries) {
    const VertexMap *map = mesh.findMap(mapType("MORF"), name);
    ASSERT_NE(map, nullptr) << name;
    EXPECT_EQ(map->entryCount(), count) << name;
  }
  // The loop above has asserted that this map exists, and a failed ASSERT there would have ended
  // the test, so the pointer needs no check of its own.
  const VertexMap *pyramid = mesh.findMap(mapType("MORF"), "Cube-Pyramid");
  EXPECT_THAT(pyramid->points(), ElementsAre(292u, 293u, 296u, 297u));
  // Point 297 is the fourth entry of the map; the lookup goes by point index, not by that
  // position.
  expectPoint(pyramid->get(297), -0.9749999046325684f, -0.5f, -0.9750000238418579f);
}

// The other objects: each read whole, with its point count and map types.
TEST(LwoRealFiles, OtherObjectsReadWithTheirMaps) {
  struct Case {
    const char *file;
    const char *form;
    std::size_t points, polygons;
    std::vector<std::pair<const char *, std::size_t>> mapsOfType;
  };
  const Case cases[] = {
      {"lwo/assimp/LWO2/box_2vc_1unused.lwo", "LWO2", 218, 195, {{"RGBA", 2}, {"TXUV", 2}}},
      {"lwo/assimp/LWO2/UglyVertexColors.lwo", "LWO2", 1628, 1735, {{"RGB ", 1}, {"TXUV", 1}}},
      {"lwo/assimp/LWO2/ModoExport_vertNormals.lwo", "LWO2", 266, 288, {{"NORM", 1}}},
      {"lwo/assimp/LWO2/boxuv.lwo", "LWO2", 24, 6, {{"TXUV", 1}}},
      {"lwo/assimp/LWO2/nonplanar_polygon.lwo", "LWO2", 18, 1, {}},
      {"lwo/assimp/LWS/simple_cube.lwo", "LWO2", 8, 6, {}},
      {"lwo/onthez-lwoloader/LWO2/cube.lwo", "LWO2", 8, 6, {}},
      {"lwo/onthez-lwoloader/LWO3/Cube00-Basic.lwo", "LWO3", 8, 6, {}},
      {"lwo/onthez-lwoloader/LWO3/Cube10-Morphs.lwo", "LWO3", 8, 6, {{"MORF", 3}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    // Moves on to the next object instead of using SKIP_WITHOUT, which would leave the whole test
    // at the first missing file.
    if (testing_paths::testdata(c.file).empty())
      continue;
    LwoObject object = readTestObject(c.file);
    EXPECT_EQ(object.formType, c.form);
    ASSERT_EQ(object.layers.size(), 1u);
    const simhost::Mesh &mesh = object.layers[0].mesh;
    EXPECT_EQ(mesh.points.size(), c.points);
    EXPECT_EQ(mesh.polygons.size(), c.polygons);
    std::size_t expectedMaps = 0;
    for (auto [type, count] : c.mapsOfType) {
      // A type code is four characters plus the NUL, and blanks count: "RGB " is only right with
      // its trailing space.
      char code[5] = {type[0], type[1], type[2], type[3], 0};
      EXPECT_EQ(countMaps(mesh, simhost::mapType(code)), count) << type;
      expectedMaps += count;
    }
    // The listed types must account for all maps of the mesh. The first object lists 2 RGBA and 2
    // TXUV, so a fifth map of an unlisted type would fail here; an empty list demands that there
    // are no maps.
    EXPECT_EQ(mesh.vmaps.size(), expectedMaps);
  }
}

TEST(LwoRealFiles, WideMorphOfLwo3CubePushesEachPointOutwardInX) {
  const char *file = "lwo/onthez-lwoloader/LWO3/Cube10-Morphs.lwo";
  SKIP_WITHOUT(file);
  LwoObject object = readTestObject(file);
  const simhost::Mesh &mesh = object.layers.at(0).mesh;
  const VertexMap *wide = mesh.findMap(mapType("MORF"), "Wide");
  ASSERT_NE(wide, nullptr);
  // The offset follows the sign of the base x: 1.83 for points on the positive side, -1.83 for the
  // others, with y and z unchanged. A point without an entry fails too, through the null check in
  // expectPoint.
  for (std::uint32_t point = 0; point < 8; ++point) {
    float baseX = mesh.points[point][0];
    expectPoint(wide->get(point), baseX > 0 ? 1.83f : -1.83f, 0, 0);
  }
}

TEST(LwoRealFiles, RefusesLightWave5Objects) {
  for (const char *file : {"lwo/assimp/LWOB/ConcavePolygon.lwo", "lwo/nangtani/LWOB/box0.5.lwo"}) {
    std::string path = testing_paths::testdata(file);
    if (path.empty())
      continue;
    // Caught by hand because the full message is compared, with the path exactly as it was passed
    // in. An exception of another type is not caught here and fails the test.
    try {
      readLwo(path);
      ADD_FAILURE() << file << " was accepted";
    } catch (const simhost::LwoError &error) {
      EXPECT_EQ(std::string(error.what()),
                path + ": LWOB objects (LightWave 5) are not supported; save it as LWO2");
    }
  }
}

TEST(LwoRealFiles, RefusesFilesThatAreNotObjects) {
  const char *file = "lwo/facegen/meshExportLwo1.png";
  SKIP_WITHOUT(file);
  std::string path = testing_paths::testdata(file);
  // Two checks in one: the inner catch compares the message and rethrows, and EXPECT_THROW then
  // confirms the type. Without the rethrow the outer check would report that nothing was thrown.
  EXPECT_THROW(
      {
        try {
          readLwo(path);
        } catch (const simhost::LwoError &error) {
          EXPECT_EQ(std::string(error.what()), path + ": not a LightWave object");
          throw;
        }
      },
      simhost::LwoError);
}

TEST(LwoRealFiles, MissingFileNamesThePath) {
  try {
    readLwo("/nonexistent/face.lwo");
    FAIL() << "no error";
  } catch (const simhost::LwoError &error) {
    // Only the start of the message is fixed, the path and a colon; the reason after it is left
    // open.
    EXPECT_THAT(error.what(), testing::StartsWith("/nonexistent/face.lwo: "));
  }
}

} // namespace
