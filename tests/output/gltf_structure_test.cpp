/*
 * Builds small valid models with GltfFixture, loads them as .glb or .gltf, and checks how the
 * parts of a glTF mesh become one set of points, polygons and morph maps. The helper primitive
 * writes the JSON of a primitive, loadGlb takes the fixture through a file and back, and mapValues
 * lists a map's value for each point so that gaps can be seen. The tests cover index types and
 * drawing modes, strides, sparse data, merging and sharing of points, target names and the choice
 * of mesh.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gltf_fixture.h"
#include "io/gltf_reader.h"
#include "scratch_dir.h"

namespace {

using nlohmann::json;
using output_test::GltfFixture;
using output_test::kFloat;
using output_test::kUnsignedByte;
using output_test::kUnsignedInt;
using output_test::kUnsignedShort;
using output_test::ScratchDir;
using simhost::loadGltf;
using simhost::Mesh;
using simhost::Point;
using simhost::VertexMap;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr simhost::MapType kMorph = simhost::mapType("MORF");

// A negative indices leaves the key out. A negative entry in targetPositions becomes an empty
// target, which keeps its place so that the targets after it keep their numbers.
json primitive(int position, int indices = -1, std::vector<int> targetPositions = {}) {
  json p = {{"attributes", {{"POSITION", position}}}};
  if (indices >= 0)
    p["indices"] = indices;
  for (int target : targetPositions)
    p["targets"].push_back(target >= 0 ? json{{"POSITION", target}} : json::object());
  return p;
}

// The fixture is not const because glb() stores the buffer length in its doc. The mesh is returned
// as a copy, since the loaded result ends with the return statement.
Mesh loadGlb(GltfFixture &fixture) {
  ScratchDir dir;
  output_test::writeBytes(dir.file("mesh.glb"), fixture.glb());
  return *loadGltf(dir.file("mesh.glb")).mesh;
}

// Values a map holds for every point; points without one show as NaN.
std::vector<Point> mapValues(const Mesh &mesh, const std::string &name) {
  const VertexMap *map = mesh.findMap(kMorph, name);
  EXPECT_TRUE(map) << name;
  std::vector<Point> values;
  // If the map is missing, the expectation above has recorded the failure, and the test on map
  // ends the loop at once with an empty list.
  for (std::size_t i = 0; map && i < mesh.points.size(); ++i) {
    const float *v = map->get(i);
    float nan = std::nanf("");
    // NaN is not equal to anything, itself included, so a gap can't pass for an expected point;
    // tests name it with NoValue.
    values.push_back(v ? Point{v[0], v[1], v[2]} : Point{nan, nan, nan});
  }
  return values;
}

MATCHER(NoValue, "has no value") {
  // One coordinate is enough, as mapValues sets all three to NaN together.
  return std::isnan(arg[0]);
}

TEST(GltfStructure, IndexComponentTypesAndUnindexedTriangles) {
  // The same six indices stored in 6, 12 and 24 bytes have to give the same triangles.
  for (int type : {kUnsignedByte, kUnsignedShort, kUnsignedInt}) {
    GltfFixture f;
    int position = f.addVec3({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    int indices = f.addIndices({0, 1, 2, 2, 1, 3}, type);
    f.doc["meshes"].push_back({{"primitives", {primitive(position, indices)}}});
    Mesh mesh = loadGlb(f);
    EXPECT_THAT(mesh.polygons, ElementsAre(ElementsAre(0, 1, 2), ElementsAre(2, 1, 3))) << type;
  }
  // Without indices the points are taken in order, three at a time, so six points make two
  // triangles.
  GltfFixture f;
  int position = f.addVec3({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 0, 0, 2, 1, 0});
  f.doc["meshes"].push_back({{"primitives", {primitive(position)}}});
  EXPECT_THAT(loadGlb(f).polygons, ElementsAre(ElementsAre(0, 1, 2), ElementsAre(3, 4, 5)));
}

TEST(GltfStructure, NonTriangleModesGivePointsOnly) {
  // All the glTF drawing modes except 4, which is separate triangles. Modes 5 and 6, strips and
  // fans, do describe triangles, but the loader gives no polygons for them either.
  for (int mode : {0, 1, 2, 3, 5, 6}) {
    GltfFixture f;
    int position = f.addVec3({0, 0, 0, 1, 0, 0, 0, 1, 0});
    json p = primitive(position, f.addIndices({0, 1, 2}));
    p["mode"] = mode;
    f.doc["meshes"].push_back({{"primitives", {p}}});
    Mesh mesh = loadGlb(f);
    EXPECT_EQ(mesh.points.size(), 3u) << mode;
    EXPECT_THAT(mesh.polygons, IsEmpty()) << mode;
  }
}

// Interleaved points (x y z, then two floats of something else) are read
// with the view's stride.
TEST(GltfStructure, StridedView) {
  GltfFixture f;
  // Each point takes 5 floats, or 20 bytes, and the 9s are filler. Read without the stride, the
  // second point would come out as (9, 9, 4) instead of (4, 5, 6).
  std::size_t offset = f.addFloats({1, 2, 3, 9, 9, 4, 5, 6, 9, 9, 7, 8, 9.5f, 9, 9});
  int view = f.addView(offset, 60, 20);
  int position = f.addAccessor(view, kFloat, "VEC3", 3);
  f.doc["meshes"].push_back({{"primitives", {primitive(position)}}});
  EXPECT_THAT(loadGlb(f).points, ElementsAre(Point{1, 2, 3}, Point{4, 5, 6}, Point{7, 8, 9.5f}));
}

// Targets interleaved with other data, over two primitives: every value is
// read with the view's stride, and the map's entries follow the points.
TEST(GltfStructure, StridedTargetsOverTwoPrimitives) {
  GltfFixture f;
  int a = f.addVec3({0, 0, 0, 1, 0, 0});
  int b = f.addVec3({0, 1, 0, 1, 1, 0, 2, 1, 0});
  std::size_t offset =
      f.addFloats({1, 2, 3, -1, 4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15.5f, -1});
  // Five rows of 16 bytes: three floats of displacement and a -1 that must not turn up in the map.
  int view = f.addView(offset, 80, 16);
  int aTarget = f.addAccessor(view, kFloat, "VEC3", 2);
  // Starts at byte 32, after the two rows of the first primitive, so the accessor's offset and the
  // view's stride have to be combined.
  int bTarget = f.addAccessor(view, kFloat, "VEC3", 3, 32);
  json points = primitive(a, -1, {aTarget});
  // Two points can't make a triangle, so this primitive is drawn as points.
  points["mode"] = 0;
  f.doc["meshes"].push_back({{"primitives", {points, primitive(b, -1, {bTarget})}}});
  Mesh mesh = loadGlb(f);
  EXPECT_THAT(mapValues(mesh, "target0"),
              ElementsAre(Point{1, 2, 3}, Point{4, 5, 6}, Point{7, 8, 9}, Point{10, 11, 12},
                          Point{13, 14, 15.5f}));
  // The second primitive's points 0 to 2 have become 2 to 4 in the map, following the two points
  // of the first.
  EXPECT_THAT(mesh.findMap(kMorph, "target0")->points(), ElementsAre(0, 1, 2, 3, 4));
}

// A target with no bufferView is zeros with its sparse entries over them;
// the map still holds a value for every point.
TEST(GltfStructure, SparseTargetOverZeros) {
  GltfFixture f;
  int position = f.addVec3({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
  std::size_t indexOffset = f.addUnsigned({1, 3}, 2);
  int indexView = f.addView(indexOffset, 4);
  std::size_t valueOffset = f.addFloats({0, 0, 5, 0, 0, -5});
  int valueView = f.addView(valueOffset, 24);
  // The count has to be that of the positions, 4, although only two entries are stored.
  int target = f.addAccessor(-1, kFloat, "VEC3", 4);
  json p = primitive(position, f.addIndices({0, 1, 2, 2, 1, 3}), {target});
  // Entry 0 goes to point 1 and entry 1 to point 3. The two indices take 4 bytes and the two
  // values 24.
  f.doc["accessors"][std::size_t(target)]["sparse"] = {
      {"count", 2},
      {"indices", {{"bufferView", indexView}, {"componentType", kUnsignedShort}}},
      {"values", {{"bufferView", valueView}}}};
  f.doc["meshes"].push_back({{"primitives", {p}}});
  Mesh mesh = loadGlb(f);
  // Points 0 and 2 have to show zeros, not NaN: they hold a value even though no entry names them.
  EXPECT_THAT(mapValues(mesh, "target0"),
              ElementsAre(Point{0, 0, 0}, Point{0, 0, 5}, Point{0, 0, 0}, Point{0, 0, -5}));
}

TEST(GltfStructure, SparseOverStoredPositions) {
  GltfFixture f;
  int position = f.addVec3({0, 0, 0, 1, 0, 0, 0, 1, 0});
  std::size_t indexOffset = f.addUnsigned({2}, 1);
  int indexView = f.addView(indexOffset, 1);
  std::size_t valueOffset = f.addFloats({7, 7, 7});
  int valueView = f.addView(valueOffset, 12);
  f.doc["accessors"][std::size_t(position)]["sparse"] = {
      {"count", 1},
      {"indices", {{"bufferView", indexView}, {"componentType", kUnsignedByte}}},
      {"values", {{"bufferView", valueView}}}};
  f.doc["meshes"].push_back({{"primitives", {primitive(position)}}});
  // The sparse value replaces the stored one and is not added to it: point 2 was (0, 1, 0) and
  // becomes (7, 7, 7), not (7, 8, 7).
  EXPECT_THAT(loadGlb(f).points, ElementsAre(Point{0, 0, 0}, Point{1, 0, 0}, Point{7, 7, 7}));
}

// Target i of every primitive feeds map i. A primitive without target i (or
// whose target i has no POSITION) leaves its points out of that map.
TEST(GltfStructure, PrimitivesWithDifferentTargetCounts) {
  GltfFixture f;
  int a = f.addVec3({0, 0, 0, 1, 0, 0, 0, 1, 0});
  int aT0 = f.addVec3({1, 0, 0, 1, 0, 0, 1, 0, 0});
  int aT1 = f.addVec3({0, 2, 0, 0, 2, 0, 0, 2, 0});
  int b = f.addVec3({5, 5, 5, 6, 5, 5, 5, 6, 5});
  int bT0 = f.addVec3({0, 0, 3, 0, 0, 3, 0, 0, 3});
  int c = f.addVec3({9, 9, 9, 8, 9, 9, 9, 8, 9});
  int cT1 = f.addVec3({4, 4, 4, 4, 4, 4, 4, 4, 4});
  // The first primitive has both targets, the second only target 0 and the third only target 1,
  // with an empty object in front to hold place 0. Each map should therefore have one gap of three
  // points, at 6 to 8 in target0 and at 3 to 5 in target1.
  f.doc["meshes"].push_back(
      {{"primitives",
        {primitive(a, -1, {aT0, aT1}), primitive(b, -1, {bT0}), primitive(c, -1, {-1, cT1})}}});
  Mesh mesh = loadGlb(f);
  ASSERT_EQ(mesh.points.size(), 9u);
  EXPECT_THAT(mesh.polygons,
              ElementsAre(ElementsAre(0, 1, 2), ElementsAre(3, 4, 5), ElementsAre(6, 7, 8)));
  EXPECT_THAT(mapValues(mesh, "target0"),
              ElementsAre(Point{1, 0, 0}, Point{1, 0, 0}, Point{1, 0, 0}, Point{0, 0, 3},
                          Point{0, 0, 3}, Point{0, 0, 3}, NoValue(), NoValue(), NoValue()));
  EXPECT_THAT(mapValues(mesh, "target1"),
              ElementsAre(Point{0, 2, 0}, Point{0, 2, 0}, Point{0, 2, 0}, NoValue(), NoValue(),
                          NoValue(), Point{4, 4, 4}, Point{4, 4, 4}, Point{4, 4, 4}));
}

// Primitives over the same vertex data (one per material, say) share points.
TEST(GltfStructure, PrimitivesSharingAccessorsSharePoints) {
  GltfFixture f;
  int position = f.addVec3({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
  int target = f.addVec3({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
  int first = f.addIndices({0, 1, 2});
  int second = f.addIndices({2, 1, 3});
  int other = f.addVec3({0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2});
  // The first two primitives agree in positions and target and differ only in their indices. The
  // third reuses the positions and the first index list but has another target.
  f.doc["meshes"].push_back(
      {{"primitives",
        {primitive(position, first, {target}), primitive(position, second, {target}),
         primitive(position, first, {other})}}});
  Mesh mesh = loadGlb(f);
  // The third primitive moves the same positions differently: points of
  // its own.
  EXPECT_EQ(mesh.points.size(), 8u);
  EXPECT_THAT(mesh.polygons,
              ElementsAre(ElementsAre(0, 1, 2), ElementsAre(2, 1, 3), ElementsAre(4, 5, 6)));
  // Point 7 is the third primitive's copy of point 3. It carries that primitive's displacement of
  // 2, where the shared points move by 1.
  EXPECT_EQ(mapValues(mesh, "target0")[7], (Point{0, 0, 2}));
}

TEST(GltfStructure, TargetNamesAreMadeUnique) {
  GltfFixture f;
  int position = f.addVec3({0, 0, 0, 1, 0, 0, 0, 1, 0});
  std::vector<int> targets;
  for (int i = 0; i < 6; ++i)
    targets.push_back(f.addVec3({0, 0, float(i), 0, 0, 0, 0, 0, 0}));
  // A name is kept on its first use; the second "smile", the number 42 and the absent sixth entry
  // fall back to "target" and their index. The given name "target4" is the same as the fallback
  // for its place, and stays as it is.
  f.doc["meshes"].push_back({{"primitives", {primitive(position, -1, targets)}},
                             {"extras", {{"targetNames", {"smile", "", "smile", 42, "target4"}}}}});
  Mesh mesh = loadGlb(f);
  std::vector<std::string> names;
  for (const VertexMap &map : mesh.vmaps)
    names.push_back(map.name());
  EXPECT_THAT(names, ElementsAre("smile", "target1", "target2", "target3", "target4", "target5"));
  // The renamed map still holds its own values: it was neither merged with the first "smile" nor
  // moved.
  EXPECT_EQ(mapValues(mesh, "target2")[0], (Point{0, 0, 2}));
}

TEST(GltfStructure, NamesFromThePrimitiveWhenTheMeshHasNone) {
  GltfFixture f;
  int position = f.addVec3({0, 0, 0, 1, 0, 0, 0, 1, 0});
  int target = f.addVec3({0, 0, 1, 0, 0, 1, 0, 0, 1});
  json p = primitive(position, -1, {target});
  // Here the names are in the extras of the primitive, while the mesh has no extras at all.
  p["extras"] = {{"targetNames", {"blink"}}};
  f.doc["meshes"].push_back({{"primitives", {p}}});
  Mesh mesh = loadGlb(f);
  ASSERT_EQ(mesh.vmaps.size(), 1u);
  EXPECT_EQ(mesh.vmaps[0].name(), "blink");
}

TEST(GltfStructure, TextFileWithExternalBuffer) {
  GltfFixture f;
  int position = f.addVec3({0, 0, 0, 1, 0, 0, 0, 1, 0});
  f.doc["meshes"].push_back({{"name", "first"}, {"primitives", {primitive(position)}}});
  // A single point, so the size of the result tells which mesh was loaded: 3 points for the first
  // and 1 for the second.
  int second = f.addVec3({3, 3, 3});
  json points = primitive(second);
  points["mode"] = 0;
  f.doc["meshes"].push_back({{"name", "second"}, {"primitives", {points}}});
  ScratchDir dir;
  // The space in the name goes into the uri unencoded, and the loader has to find the file all the
  // same.
  f.writeGltf(dir.file("mesh.gltf"), "mesh data.bin");
  // With no choice given, the first mesh is loaded; the two calls below ask for the second by name
  // and by index.
  EXPECT_EQ(loadGltf(dir.file("mesh.gltf")).mesh->points.size(), 3u);
  EXPECT_THAT(loadGltf(dir.file("mesh.gltf"), {std::nullopt, "second"}).mesh->points,
              ElementsAre(Point{3, 3, 3}));
  EXPECT_THAT(loadGltf(dir.file("mesh.gltf"), {1, std::nullopt}).mesh->points,
              ElementsAre(Point{3, 3, 3}));
}

} // namespace
