/*
 * Loads published glTF sample models and compares points, triangles, morph map names and single
 * displacements with known values. Each test finds its file through sample and is skipped if the
 * file is not there. morphNames and delta read the maps of the loaded mesh, and
 * LOAD_SAMPLE_OR_SKIP does the finding, skipping and loading for the tests of single models. The
 * last test covers choosing a mesh by index or name, and loading through the general mesh loader.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "io/gltf_reader.h"
#include "io/mesh_loader.h"
#include "test_paths.h"

// Expected values were decoded from the files' buffers with a separate
// little-endian reader, not with the code under test.
namespace {

using simhost::GltfMeshChoice;
using simhost::loadGltf;
using simhost::Mesh;
using simhost::Point;
using simhost::VertexMap;
using testing::ElementsAre;

constexpr simhost::MapType kMorph = simhost::mapType("MORF");

// The name serves as both folder and file name: SimpleMorph gives
// gltf/SimpleMorph/glTF/SimpleMorph.gltf. Callers take an empty result to mean that the data is
// absent.
std::string sample(const std::string &name) {
  return testing_paths::testdata("gltf/" + name + "/glTF/" + name + ".gltf");
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would end
// only the helper and the test would run on. It expands to several statements, so it can't be the
// body of an if without braces. The Loaded variable keeps the mesh alive for the reference
// declared last.
#define LOAD_SAMPLE_OR_SKIP(var, name)                                                             \
  const std::string var##Path = sample(name);                                                      \
  if (var##Path.empty())                                                                           \
    GTEST_SKIP() << "test data " << name << " is not available";                                   \
  const simhost::LoadedMesh var##Loaded = loadGltf(var##Path);                                     \
  const Mesh &var = *var##Loaded.mesh

// Returns the names in stored order and checks on the way that each map is a morph map with three
// values per point.
std::vector<std::string> morphNames(const Mesh &mesh) {
  std::vector<std::string> names;
  for (const VertexMap &map : mesh.vmaps) {
    EXPECT_EQ(map.type(), kMorph);
    EXPECT_EQ(map.dim(), 3);
    names.push_back(map.name());
  }
  return names;
}

Point delta(const Mesh &mesh, const std::string &map, std::size_t point) {
  const VertexMap *found = mesh.findMap(kMorph, map);
  // A missing map or a point without a value gives a displacement that no sample contains, so the
  // comparison fails with a readable value instead of reading through a null pointer. It also
  // tells "no value" from a stored zero.
  if (!found || !found->get(point))
    return Point{-999, -999, -999};
  const float *v = found->get(point);
  return Point{v[0], v[1], v[2]};
}

TEST(GltfRealFiles, AnimatedMorphCube) {
  LOAD_SAMPLE_OR_SKIP(cube, "AnimatedMorphCube");
  EXPECT_EQ(cube.points.size(), 24u);
  EXPECT_EQ(cube.polygons.size(), 12u);
  EXPECT_THAT(cube.polygons[0], ElementsAre(2, 1, 0));
  EXPECT_THAT(cube.polygons[1], ElementsAre(3, 2, 0));
  // The long decimals are doubles narrowed to float, which gives the exact float held in the file,
  // so the comparison needs no tolerance.
  EXPECT_EQ(cube.points[0], (Point{-0.01f, float(0.009999998845160007), 0.01f}));
  EXPECT_THAT(morphNames(cube), ElementsAre("target0", "target1"));
  // Dense: every point has a value, zero or not.
  EXPECT_EQ(cube.vmaps[0].entryCount(), 24u);
  EXPECT_EQ(cube.vmaps[1].entryCount(), 24u);
  EXPECT_EQ(delta(cube, "target0", 0), (Point{0, 0, -0.0f}));
  EXPECT_EQ(delta(cube, "target0", 2), (Point{0, float(0.018932530656456947), 0}));
  EXPECT_EQ(delta(cube, "target0", 5), (Point{0, float(0.018932528793811798), 0}));
  // Point 2 moves in target0 and not in target1, which shows that the two maps are not mixed up.
  EXPECT_EQ(delta(cube, "target1", 2), (Point{0, 0, 0}));
  EXPECT_EQ(delta(cube, "target1", 5), (Point{0, float(0.019890835508704185), 0}));
}

TEST(GltfRealFiles, MorphStressTestKeepsTheTargetNames) {
  LOAD_SAMPLE_OR_SKIP(stress, "MorphStressTest");
  EXPECT_THAT(morphNames(stress),
              ElementsAre("Key 1", "Key 2", "Key 3", "Key 4", "Key 5", "Key 6", "Key 7", "Key 8"));
  // Two primitives: 24 + 1504 points, 12 + 2400 triangles.
  EXPECT_EQ(stress.points.size(), 1528u);
  EXPECT_EQ(stress.polygons.size(), 2412u);
  for (const VertexMap &map : stress.vmaps)
    EXPECT_EQ(map.entryCount(), 1528u) << map.name();
  EXPECT_EQ(stress.points[24], (Point{-1.825f, 0, 0.2f}));
  // The first triangle of the second primitive. Its own indices 106, 126 and 27 are shifted by the
  // 24 points before them, to 130, 150 and 51.
  EXPECT_THAT(stress.polygons[12], ElementsAre(24 + 106, 24 + 126, 24 + 27));
  // Point 1343 of the second primitive is point 1367 of the mesh; displacements have to be shifted
  // just like the corners.
  EXPECT_EQ(delta(stress, "Key 8", 24 + 1343), (Point{float(0.04999995231628418), 1, 0}));
  EXPECT_EQ(delta(stress, "Key 1", 3), (Point{0, 0, 0}));
}

TEST(GltfRealFiles, SimpleMorph) {
  LOAD_SAMPLE_OR_SKIP(simple, "SimpleMorph");
  EXPECT_THAT(simple.points, ElementsAre(Point{0, 0, 0}, Point{1, 0, 0}, Point{0.5f, 0.5f, 0}));
  ASSERT_EQ(simple.polygons.size(), 1u);
  EXPECT_THAT(simple.polygons[0], ElementsAre(0, 1, 2));
  EXPECT_THAT(morphNames(simple), ElementsAre("target0", "target1"));
  EXPECT_EQ(delta(simple, "target0", 2), (Point{-1, 1, 0}));
  // Point 2 goes left in target0 and right in target1, so swapped targets would show.
  EXPECT_EQ(delta(simple, "target1", 2), (Point{1, 1, 0}));
  EXPECT_EQ(delta(simple, "target1", 0), (Point{0, 0, 0}));
}

// Two primitives with their own points are merged: the second one's points
// and faces follow the first one's.
TEST(GltfRealFiles, MorphPrimitivesTestMergesPrimitives) {
  LOAD_SAMPLE_OR_SKIP(merged, "MorphPrimitivesTest");
  EXPECT_EQ(merged.points.size(), 21u + 9u);
  EXPECT_EQ(merged.polygons.size(), 24u + 8u);
  EXPECT_EQ(merged.points[0], (Point{-0.5f, 0, 0.5f}));
  EXPECT_EQ(merged.points[21], (Point{0.5f, 0, -0.5f}));
  EXPECT_THAT(merged.polygons[0], ElementsAre(0, 10, 13));
  // Polygon 24 is the first one of the second primitive, and its corners 5, 7 and 8 become 26, 28
  // and 29.
  EXPECT_THAT(merged.polygons[24], ElementsAre(21 + 5, 21 + 7, 21 + 8));
  ASSERT_THAT(morphNames(merged), ElementsAre("target0"));
  EXPECT_EQ(merged.vmaps[0].entryCount(), 30u);
  // Neighbouring points of the second primitive, one still and one moving: a map shifted by one
  // point would fail here.
  EXPECT_EQ(delta(merged, "target0", 21 + 4), (Point{0, 0, 0}));
  EXPECT_EQ(delta(merged, "target0", 21 + 5), (Point{0, float(0.20000000298023224), 0}));
}

TEST(GltfRealFiles, AnimatedMorphSphere) {
  LOAD_SAMPLE_OR_SKIP(sphere, "AnimatedMorphSphere");
  EXPECT_EQ(sphere.points.size(), 1876u);
  EXPECT_EQ(sphere.polygons.size(), 960u);
  EXPECT_THAT(sphere.polygons[0], ElementsAre(2, 1, 0));
  EXPECT_EQ(sphere.points[100], (Point{float(-0.00191341747995466), float(-0.00038060551742091775),
                                       float(0.009807853028178215)}));
  EXPECT_THAT(morphNames(sphere), ElementsAre("target0", "target1"));
  EXPECT_EQ(delta(sphere, "target1", 100), (Point{float(-0.0010589713929221034), 0, 0}));
}

TEST(GltfRealFiles, MeshChoiceAndTheGenericLoader) {
  const std::string path = sample("AnimatedMorphCube");
  if (path.empty())
    GTEST_SKIP() << "test data is not available";
  // The file's only mesh is chosen by name and then by index; either half of the choice is enough.
  EXPECT_EQ(loadGltf(path, GltfMeshChoice{std::nullopt, "Cube"}).mesh->points.size(), 24u);
  EXPECT_EQ(loadGltf(path, GltfMeshChoice{0, std::nullopt}).mesh->points.size(), 24u);
  simhost::LoadedMesh loaded = simhost::loadMeshFile(path);
  EXPECT_EQ(loaded.mesh->points.size(), 24u);
  EXPECT_FALSE(loaded.pivot);

  struct BadChoice {
    GltfMeshChoice choice;
    const char *message;
  };
  // With one mesh in the file, index 1 is the first one out of range. The negative index has to be
  // refused as well, not wrapped or taken as "no choice".
  const BadChoice bad[] = {
      {{1, std::nullopt}, "no meshes[1]: the file has 1 meshes"},
      {{-1, std::nullopt}, "no meshes[-1]"},
      {{std::nullopt, "Sphere"}, "no mesh named \"Sphere\""},
  };
  for (const BadChoice &b : bad) {
    try {
      loadGltf(path, b.choice);
      // Reached only if the load accepts the bad choice; without it such a load would pass
      // unnoticed.
      ADD_FAILURE() << b.message;
    } catch (const std::runtime_error &error) {
      EXPECT_THAT(error.what(), testing::StartsWith(path + ": "));
      EXPECT_THAT(error.what(), testing::HasSubstr(b.message));
    }
  }
  EXPECT_THROW(simhost::loadMeshFile(path, 3), std::runtime_error);
}

} // namespace
