// Real objects deformed through kova.p: a slot at 100 % moves every point by
// exactly its map's offset, and an absolute map matches its relative twin.
#include <gtest/gtest.h>

#include "commands/instance_state.h"
#include "host.h"
#include "io/lwo_reader.h"
#include "io/scene_source.h"
#include "plugin/displacement_server.h"
#include "plugin/frame_loop.h"
#include "state_builder.h"
#include "test_paths.h"

namespace {

using namespace scenario;

// The object deformed at frame 0 by one slot without envelopes (whose value
// is 1.0 at every frame) on the named map.
std::vector<simhost::Point> deformWithOneSlot(const std::string &path, const std::string &map) {
  simhost::Host host;
  host.messages().echo = false;
  simhost::DisplacementServer server(host, testing_paths::pluginPath());
  auto scene = simhost::openSceneOrObject(path, host.scene());
  auto *applied = host.applyDisplacement(server, *scene.displaced.front().object);
  EXPECT_NE(applied, nullptr);
  if (!applied)
    return {};
  Block block;
  block.slots = {Slot{.value = 1.0, .morph = map}};
  simhost::loadInstanceState(*applied, block.items(), "test");
  return simhost::deformFrame(host, *applied, 0);
}

TEST(RealFiles, FaceGenMorphAtFullMovesPointsByItsOffsets) {
  std::string path = testing_paths::testdata("lwo/facegen/meshExportLwo.lwo");
  if (path.empty())
    GTEST_SKIP() << "test data not found";
  const simhost::LwoObject object = simhost::readLwo(path);
  const simhost::Mesh &mesh = simhost::chooseLayer(object, -1).mesh;
  const std::string name = "Modifier.Jaw Drop (AU26)";
  const simhost::VertexMap *morph = mesh.findMap(simhost::mapType("MORF"), name);
  ASSERT_NE(morph, nullptr);

  auto points = deformWithOneSlot(path, name);
  ASSERT_EQ(points.size(), mesh.points.size());
  int moved = 0, offsetsNotZero = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float *offset = morph->get(i);
    for (std::size_t axis = 0; axis < 3; ++axis) {
      // The sum is formed in double and stored as float, as the host keeps it.
      float expected = float(double(mesh.points[i][axis]) + (offset ? double(offset[axis]) : 0.0));
      ASSERT_EQ(points[i][axis], expected) << "point " << i << " axis " << axis;
    }
    moved += points[i] != mesh.points[i];
    offsetsNotZero += offset && (offset[0] != 0 || offset[1] != 0 || offset[2] != 0);
  }
  EXPECT_GT(moved, 0);
  EXPECT_EQ(moved, offsetsNotZero);
}

TEST(RealFiles, AbsoluteAndRelativeMorphsOfTheLwo3CubeAgree) {
  std::string path = testing_paths::testdata("lwo/onthez-lwoloader/LWO3/Cube12-AbsoluteMorph.lwo");
  if (path.empty())
    GTEST_SKIP() << "test data not found";
  auto absolute = deformWithOneSlot(path, "AbsoluteMorph");
  auto relative = deformWithOneSlot(path, "RelativeMorph");
  ASSERT_EQ(absolute.size(), 8u);
  ASSERT_EQ(relative.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i)
    for (std::size_t axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(absolute[i][axis], relative[i][axis], 1e-5) << "point " << i;
  // Point 4: base (-0.5, 0.5, -0.5) moved to (-0.07, 3.3, -0.07).
  EXPECT_NEAR(absolute[4][0], -0.07, 1e-5);
  EXPECT_NEAR(absolute[4][1], 3.3, 1e-5);
  EXPECT_NEAR(absolute[4][2], -0.07, 1e-5);
  // Points 0 to 3 are in neither map and stay.
  EXPECT_NEAR(absolute[0][1], -0.5, 1e-7);
}

} // namespace
