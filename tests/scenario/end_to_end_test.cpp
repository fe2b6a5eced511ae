// A whole mix through kova.p as a host runs it: a scene with morph maps, a
// sequence delayed by a weight map, keyframed, driven, blended and grouped
// slots, a mask and two effectors; positions checked against hand arithmetic.
#include <gtest/gtest.h>

#include "commands/instance_state.h"
#include "host.h"
#include "plugin/displacement_server.h"
#include "plugin/frame_loop.h"
#include "state_builder.h"
#include "test_paths.h"

namespace {

using namespace scenario;
using simhost::ItemKind;
using simhost::mapType;

const float a0[] = {1, 0, 0}, a1[] = {0, 1, 0};
const float b0[] = {0, 0, 1}, b2[] = {1, 1, 1};
const float c1[] = {2, 2, 2};
const float w0[] = {1}, w1[] = {0};

class EndToEnd : public ::testing::Test {
protected:
  EndToEnd() : server(host, testing_paths::pluginPath()) {
    host.messages().echo = false;
    host.scene().framesPerSecond = 30;
    simhost::Item &object = host.scene().addItem(ItemKind::Object, "face");
    object.mesh = std::make_shared<simhost::Mesh>();
    simhost::Mesh &mesh = *object.mesh;
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
    mesh.addMap(mapType("MORF"), "a", 3).set(0, a0);
    mesh.vmaps.back().set(1, a1);
    mesh.addMap(mapType("MORF"), "b", 3).set(0, b0);
    mesh.vmaps.back().set(2, b2);
    mesh.addMap(mapType("SPOT"), "c", 3).set(1, c1);
    mesh.addMap(mapType("WGHT"), "w", 1).set(0, w0);
    mesh.vmaps.back().set(1, w1);

    simhost::Item &driver = host.scene().addItem(ItemKind::Object, "Driver");
    driver.channels[0]->constant = 1.0; // Position.X
    simhost::Item &near = host.scene().addItem(ItemKind::Object, "Near");
    for (int axis = 6; axis < 9; ++axis)
      near.channels[std::size_t(axis)]->constant = 10.0;
    simhost::Item &onPoint = host.scene().addItem(ItemKind::Object, "OnPoint");
    onPoint.channels[0]->constant = 1.0;

    applied = host.applyDisplacement(server, object);
  }

  static Block mix() {
    Block block;
    block.interpolation = 1;
    block.timeWeightMap = "w";
    block.timeOffset = 5;
    block.keys = {{0, "<base>", 1, 1}, {10, "a", 1, 1}};
    block.effectors = {{0x10000002, 0, 0, 0.5, 1}, {0x10000003, 0, 0, 0, 1}};
    Slot keyed{.morph = "b", .keyEnvelope = envelope({{0, 0}, {1, 1}})};
    Slot driven{.morph = "c",
                .mode = 1,
                .channelGroup = "Driver",
                .channel = "Position.X",
                .drivenEnvelope = envelope({{0, 0}, {2, 1}}),
                .driverItem = 0x10000001};
    Slot blended{.morph = "a",
                 .channelGroup = "Driver",
                 .channel = "Position.X",
                 .blend = 0.25,
                 .keyEnvelope = envelope({{0, 1}}),
                 .drivenEnvelope = envelope({{0, 0}}),
                 .driverItem = 0x10000001};
    json grey = {{"layers", {{{"type", "constant"}, {"color", {0.5, 0.5, 0.5}}}}}};
    Slot group{.morph = "G:g", .keyEnvelope = envelope({{0, 0.5}}), .texture = grey};
    block.slots = {keyed, driven, blended, group};
    block.groups = {{"G:g", {Slot{.morph = "a"}, Slot{.morph = "b"}}}};
    return block;
  }

  simhost::Host host;
  simhost::DisplacementServer server;
  simhost::AppliedDisplacement *applied = nullptr;
};

void expectPoint(const simhost::Point &actual, double x, double y, double z, const char *which) {
  EXPECT_NEAR(actual[0], x, 1e-6) << which;
  EXPECT_NEAR(actual[1], y, 1e-6) << which;
  EXPECT_NEAR(actual[2], z, 1e-6) << which;
}

// At frame 15 (0.5 s):
// sequence: point 0 weighs 1, so it is 5 frames late: frame 10, key "a" in
// full, (1,0,0); point 1 weighs 0: past the last key, "a" = (0,1,0); point 2
// has no weight and no "a": nothing.
// slots: "b" keyed 0..1 over a second: 0.5; "c" driven by Position.X = 1 on
// 0..2 -> 0.5, absolute, so (2,2,2) - (1,0,0) = (1,2,2) at point 1; "a"
// blended 0.25 x 1 + 0.75 x 0 = 0.25; the group (a + b) at 0.5, masked by
// grey 0.5: a quarter of (1,0,1), (0,1,0), (1,1,1).
// mixer: p0 (0.5, 0, 0.75), p1 (0.5, 1.5, 1), p2 (0.75, 0.75, 0.75).
// effectors: "Near" (radius 10) gives 1 everywhere; "OnPoint" (radius 1 at
// point 1) adds 1 at point 1 only: e = 1, 2, 1.
TEST_F(EndToEnd, MixesEverySourceAsComputedByHand) {
  ASSERT_NE(applied, nullptr);
  simhost::loadInstanceState(*applied, mix().items(), "test");
  auto points = simhost::deformFrame(host, *applied, 15);
  ASSERT_EQ(points.size(), 3u);
  expectPoint(points[0], 1.5, 0, 0.75, "point 0");
  expectPoint(points[1], 1 + 2 * 0.5, 2 * 2.5, 2 * 1, "point 1");
  expectPoint(points[2], 0.75, 2.75, 0.75, "point 2");
}

// At frame 0 the keyed slot is 0 and the sequence sits on its first key
// ("<base>", nothing) except where the delay reaches back before it: point
// 0 is then at frame -5, between the head (frame -100000 + 5, nothing) and
// the first key: still nothing.
TEST_F(EndToEnd, FrameZeroShowsOnlyTheConstantSlots) {
  ASSERT_NE(applied, nullptr);
  simhost::loadInstanceState(*applied, mix().items(), "test");
  auto points = simhost::deformFrame(host, *applied, 0);
  // p0: a 0.25 + group (0.25, 0, 0.25)      -> (0.5, 0, 0.25)
  // p1: c (0.5,1,1) + a (0,0.25,0) + group (0,0.25,0) -> (0.5,1.5,1), e = 2
  // p2: group (0.25,0.25,0.25)
  expectPoint(points[0], 0.5, 0, 0.25, "point 0");
  expectPoint(points[1], 2, 3, 2, "point 1");
  expectPoint(points[2], 0.25, 2.25, 0.25, "point 2");
}

} // namespace
