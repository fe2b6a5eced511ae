// The point caches of a table of scenes, compared byte for byte with those
// the plug-in wrote before it kept the object's maps in its own arrays. The
// expected values are FNV-1a hashes of the MDD files the earlier per-point
// host look-ups produced; a mismatch means the deformation changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>

#include "../output/scratch_dir.h"
#include "commands/instance_state.h"
#include "commands/run_command.h"
#include "host.h"
#include "io/mdd_writer.h"
#include "plugin/displacement_server.h"
#include "plugin/frame_loop.h"
#include "scene/envelope_json.h"
#include "state_builder.h"
#include "test_paths.h"

namespace {

using namespace scenario;
using simhost::ItemKind;
using simhost::mapType;

// These ids follow the order in which the fixture adds its items after "face": Driver, Near, Far.
// Keep the two in step, since the slots and effectors below refer to items by id.
constexpr std::uint32_t driverId = 0x10000001, nearId = 0x10000002, farId = 0x10000003;

// Each byte is XORed in before the multiply, which wraps modulo 2^64. Reading bytes as unsigned
// char matters: a signed byte above 127 would be sign-extended and flip the upper bits of the
// hash. Empty input returns the starting value.
std::uint64_t fnv1a(const std::string &bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Binary mode keeps line-end translation from altering the bytes. A file that can't be opened
// yields an empty string, so it shows up as a hash mismatch rather than as an error.
std::string fileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 6 × 5 grid with a dense and a sparse MORF map, a two-dimensional MORF
// map, a map too wide to read, a SPOT map and a partial weight map.
std::shared_ptr<simhost::Mesh> gridMesh() {
  auto mesh = std::make_shared<simhost::Mesh>();
  const int columns = 6, rows = 5;
  // Points go in row by row, so point i sits at row i / 6, column i % 6. Point 8 is row 1, column
  // 2: (-0.1, -0.25, 0). The map values and index ranges below depend on this order.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      mesh->points.push_back(
          {0.3f * float(c) - 0.7f, 0.25f * float(r) - 0.5f, 0.1f * float(c % 2)});
  std::size_t n = mesh->points.size();
  // Added first: adding a map may move the others.
  mesh->addMap(mapType("MORF"), "a", 3);
  mesh->addMap(mapType("MORF"), "b", 3);
  mesh->addMap(mapType("MORF"), "flat", 2);
  mesh->addMap(mapType("MORF"), "wide", 20);
  mesh->addMap(mapType("SPOT"), "c", 3);
  mesh->addMap(mapType("WGHT"), "w", 1);
  // The indices repeat the order of the addMap calls above; a map inserted between them would
  // shift these references.
  simhost::VertexMap &a = mesh->vmaps[0], &b = mesh->vmaps[1], &flat = mesh->vmaps[2];
  simhost::VertexMap &wide = mesh->vmaps[3], &spot = mesh->vmaps[4], &weight = mesh->vmaps[5];
  for (std::size_t i = 0; i < n; ++i) {
    float k = float(i);
    float av[] = {0.01f * k, -0.03f * k + 0.2f, 0.007f * k * k};
    a.set(i, av);
    // Points 1, 4, ... 28 get a value, ten of the thirty; the others have no entry in "b", which
    // differs from an entry of zero.
    if (i % 3 == 1) {
      float bv[] = {0.4f - 0.01f * k, 0.11f, -0.2f};
      b.set(i, bv);
    }
    if (i % 4 == 0) {
      float fv[] = {0.3f, -0.1f * k};
      flat.set(i, fv);
      // The array is as long as the map's dimension of 20; the elements after the first three are
      // zero.
      float wv[20] = {1, 1, 1};
      wide.set(i, wv);
    }
    // SPOT values are absolute positions, so they are built from the point itself. Point 8 at
    // (-0.1, -0.25, 0) gets (-0.15, 0.05, -0.25), a displacement of (-0.05, 0.3, -0.25).
    if (i >= 7 && i < 22) {
      const simhost::Point &p = mesh->points[i];
      float sv[] = {p[0] * 1.5f, p[1] + 0.3f, p[2] - 0.25f};
      spot.set(i, sv);
    }
    // Weights climb from 0 at point 0 to 1 at point 17; points 18 to 29 have no weight at all.
    if (i < 18) {
      float w[] = {k / 17.0f};
      weight.set(i, w);
    }
  }
  return mesh;
}

// Frames first to last are both included, and first may be negative.
struct SceneCase {
  const char *name;
  double fps;
  int first, last;
  Block block;
  std::uint64_t expected;
};

Block sequence(int interpolation, std::vector<Key> keys) {
  Block block;
  block.interpolation = interpolation;
  block.keys = std::move(keys);
  return block;
}

// The keys mix relative, absolute and two-dimensional maps with intensities above 1 and below 0,
// so a curve passes through each kind in one run.
std::vector<Key> curveKeys(int interpolation) {
  return {{0, "<base>", 1, interpolation},
          {8, "a", 1.2, interpolation},
          {15, "c", 0.8, interpolation},
          {24, "b", -0.5, interpolation},
          {30, "flat", 1, interpolation}};
}

// The last key is at frame 30 and the case runs to frame 100, so the sequence passes its end more
// than once.
Block looped() {
  Block block = sequence(3, curveKeys(3));
  block.loop = 1;
  return block;
}

// The inverse flag also turns looping on, so the two cases built from this differ in both
// settings.
Block delayed(int inverse) {
  Block block = sequence(5, curveKeys(5));
  block.timeWeightMap = "w";
  block.timeOffset = 7;
  block.inverseMap = inverse;
  block.loop = inverse;
  return block;
}

json tcb(const std::vector<std::pair<double, double>> &keys) {
  return envelope(keys, "tcb");
}

// "c" drives the sequence and a slot at once, so two absolute contributions meet on the same
// points.
Block spotMaps() {
  Block block = sequence(1, {{0, "c", 1, 1}, {12, "<base>", 1, 1}, {20, "c", 2, 1}});
  block.slots = {Slot{.morph = "c", .keyEnvelope = tcb({{0, 0}, {0.5, 1}, {1.2, -0.4}})},
                 Slot{.value = 0.5, .morph = "wide"}, Slot{.value = 0.7, .morph = "flat"}};
  return block;
}

// "G:pair" is used both as a sequence key and as a slot. "G:missing" has no entry in the block's
// groups, and "G:empty" has no members.
Block groups() {
  Block block = sequence(3, {{0, "<base>", 1, 3}, {10, "G:pair", 1, 3}, {20, "a", 1, 3}});
  block.slots = {Slot{.morph = "G:pair", .keyEnvelope = tcb({{0, 0.2}, {1, 1.1}})},
                 Slot{.value = 0.3, .morph = "G:missing"}, Slot{.value = 0.4, .morph = "b"}};
  block.groups = {{"G:pair",
                   {Slot{.value = 0.5, .morph = "a"},
                    Slot{.morph = "c", .keyEnvelope = tcb({{0, 1}, {1, 0}})}}},
                  {"G:empty", {}}};
  return block;
}

Block masks() {
  json grey = {{"layers", {{{"type", "constant"}, {"color", {0.3, 0.6, 0.9}}}}}};
  // The gradient spans -0.5 to 0.5 in y, exactly the height of the grid, so the five rows fall at
  // its quarters.
  json ramp = {{"layers",
                {{{"type", "gradient"},
                  {"axis", "y"},
                  {"start", -0.5},
                  {"end", 0.5},
                  {"from", {0, 0, 0}},
                  {"to", {1, 1, 1}}}}}};
  json checks = {{"layers",
                  {{{"type", "checker"}, {"size", 0.3}, {"colors", {{0, 0, 0}, {1, 1, 1}}}},
                   {{"type", "constant"}, {"color", {1, 0, 0}}, {"opacity", 0.5}}}}};
  Block block;
  block.slots = {Slot{.value = 1, .morph = "a", .texture = grey},
                 Slot{.morph = "b", .keyEnvelope = tcb({{0, 0}, {1, 1}}), .texture = ramp},
                 Slot{.value = 0.8, .morph = "c", .texture = checks}};
  return block;
}

Block effectors() {
  Block block = sequence(5, curveKeys(5));
  block.clipping = 1.5;
  block.effectors = {{int(nearId), 0.3, 0.7, 0.4, 1.0}, {int(farId), 1.0, 0.0, 0.1, 0.8}};
  block.slots = {Slot{.value = 0.6, .morph = "a"}, Slot{.value = -0.4, .morph = "c"}};
  return block;
}

Block drivers() {
  Block block;
  Slot driven{.morph = "a",
              .mode = 1,
              .channelGroup = "Driver",
              .channel = "Position.X",
              .drivenEnvelope = tcb({{-1, 0}, {1, 1}}),
              .driverItem = int(driverId)};
  // The blend weighs the keyed value, the remainder goes to the driven one. At time 0 the key
  // gives 1 and the driver, at -1, also gives 1: 0.35 x 1 + 0.65 x 1 = 1.
  Slot blended{.morph = "c",
               .channelGroup = "Driver",
               .channel = "Position.X",
               .blend = 0.35,
               .keyEnvelope = tcb({{0, 1}, {1, 0.2}}),
               .drivenEnvelope = tcb({{-1, 1}, {1, -1}}),
               .driverItem = int(driverId)};
  Slot rotated{.morph = "b",
               .mode = 1,
               .channelGroup = "Driver",
               .channel = "Rotation.H",
               .drivenEnvelope = tcb({{0, 0}, {1, 1}}),
               .driverItem = int(driverId)};
  block.slots = {driven, blended, rotated};
  return block;
}

Block everything() {
  // Just the effector list is taken from effectors(), not its clipping. The "G:pair" slot needs
  // the groups copied at the end.
  Block block = delayed(0);
  block.effectors = effectors().effectors;
  block.slots = drivers().slots;
  // The loop's reference to a member of the temporary Block keeps the whole Block alive until the
  // loop ends.
  for (const Slot &slot : masks().slots)
    block.slots.push_back(slot);
  block.slots.push_back(Slot{.value = 0.9, .morph = "G:pair"});
  block.groups = groups().groups;
  return block;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in SceneCase's namespace;
// without it a failure would print the parameter as raw bytes.
void PrintTo(const SceneCase &c, std::ostream *out) {
  *out << c.name;
}

class MddIdentity : public ::testing::TestWithParam<SceneCase> {
protected:
  MddIdentity() : server(host, testing_paths::pluginPath()) {
    host.messages().echo = false;
    simhost::Item &object = host.scene().addItem(ItemKind::Object, "face");
    object.mesh = gridMesh();
    simhost::Item &driver = host.scene().addItem(ItemKind::Object, "Driver");
    driver.channels[0]->envelope = std::make_unique<simhost::Envelope>(
        simhost::envelopeFromJson(tcb({{0, -1}, {1, 1.3}, {2, -0.2}}), "driver"));
    driver.channels[3]->envelope = std::make_unique<simhost::Envelope>(
        simhost::envelopeFromJson(envelope({{0, 0}, {2, 1.5}}), "driver"));
    simhost::Item &nearer = host.scene().addItem(ItemKind::Object, "Near");
    nearer.channels[0]->constant = -0.3;
    // Channels 6 to 8 are the scale, which sets the effector's radius: 0.6 here, 0.5 for "Far".
    for (int axis = 6; axis < 9; ++axis)
      nearer.channels[std::size_t(axis)]->constant = 0.6;
    simhost::Item &farther = host.scene().addItem(ItemKind::Object, "Far");
    farther.channels[1]->envelope = std::make_unique<simhost::Envelope>(
        simhost::envelopeFromJson(envelope({{0, -0.6}, {2, 0.6}}), "far"));
    for (int axis = 6; axis < 9; ++axis)
      farther.channels[std::size_t(axis)]->constant = 0.5;
    // The reference to "face" is used after three more addItem calls, so this relies on the scene
    // not moving its items.
    applied = host.applyDisplacement(server, object);
  }

  std::uint64_t renderHash(const SceneCase &c) {
    host.scene().framesPerSecond = c.fps;
    simhost::loadInstanceState(*applied, c.block.items(), c.name);
    std::vector<double> times;
    // The writer takes the times up front, so this loop and the addFrame loop must cover the same
    // frames in the same order. fps is a double, so the division keeps fractions.
    for (int frame = c.first; frame <= c.last; ++frame)
      times.push_back(frame / c.fps);
    std::string path = scratch.file("out.mdd");
    simhost::MddWriter mdd(path, times, applied->object->mesh->points.size());
    for (int frame = c.first; frame <= c.last; ++frame)
      mdd.addFrame(simhost::deformFrame(host, *applied, frame));
    // The file is read back on the next line, so the commit has to come first.
    mdd.commit();
    return fnv1a(fileBytes(path));
  }

  output_test::ScratchDir scratch;
  // The host is declared before the server because the server's constructor takes it, and members
  // are built in declaration order.
  simhost::Host host;
  simhost::DisplacementServer server;
  simhost::AppliedDisplacement *applied = nullptr;
};

// A mismatch prints the hash found in hexadecimal, the form used in the table.
TEST_P(MddIdentity, MatchesThePerPointHostLookUps) {
  const SceneCase &c = GetParam();
  std::uint64_t hash = renderHash(c);
  EXPECT_EQ(hash, c.expected) << std::hex << hash;
}

// Each hash belongs to its whole row: changing the rate, the frame range or a shared builder such
// as curveKeys alters the expected bytes.
const SceneCase cases[] = {
    {"curve_none", 24, 0, 40, sequence(0, curveKeys(0)), 0xaa373b66d9950d2full},
    {"curve_linear", 25, 0, 40, sequence(1, curveKeys(1)), 0x583005ca12f7d168ull},
    {"curve_catmull_rom", 29.97, -3, 40, sequence(3, curveKeys(3)), 0x609c479d143a880dull},
    {"curve_b_spline", 30, 0, 40, sequence(4, curveKeys(4)), 0x3f19c9adef49c9fbull},
    {"curve_tcb", 60, 0, 70, sequence(5, curveKeys(5)), 0xc4cb86757d80eeedull},
    {"loop", 29.97, 0, 100, looped(), 0x8768a0fd81f026a2ull},
    {"delay", 25, 0, 45, delayed(0), 0xec547105a9e482e9ull},
    {"delay_inverse_looped", 24, 0, 80, delayed(1), 0xaf51c3161b8a400dull},
    {"spot", 30, 0, 40, spotMaps(), 0xafdc89ca9575254aull},
    {"groups", 24, 0, 30, groups(), 0xcc8068895d1209d6ull},
    {"masks", 30, 0, 35, masks(), 0x2287b2dcf949b7c3ull},
    {"effectors", 60, 0, 50, effectors(), 0x8e6ecb537c916f71ull},
    {"drivers", 29.97, 0, 65, drivers(), 0x514b2ddd8688b5bfull},
    {"everything", 60, -5, 130, everything(), 0x3ab49b4857855ff2ull},
};

// The case names become test names, so they must be unique and use just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, MddIdentity, ::testing::ValuesIn(cases),
                         [](const auto &param) { return std::string(param.param.name); });

// This goes through runScene from a scene file, not through the fixture, and covers 61 frames.
TEST(MddIdentityExample, TheBundledExampleMatches) {
  output_test::ScratchDir scratch;
  simhost::RunOptions options;
  options.input = testing_paths::sourcePath("examples/example.json");
  options.plugin = testing_paths::pluginPath();
  options.frames = simhost::FrameRange{0, 60};
  options.mddPath = scratch.file("example.mdd");
  std::ostringstream out, err;
  simhost::runScene(options, out, err);
  std::uint64_t hash = fnv1a(fileBytes(options.mddPath));
  EXPECT_EQ(hash, 0x5c2262e05a6b0bdcull) << std::hex << hash;
}

} // namespace
