// kova-host run --gltf: the exported morph targets and weights, played back
// by hand from the file, give the positions run --mdd writes at every frame;
// the file keeps the format's rules; a mix that depends on the point is
// refused with its reasons and leaves nothing, or is baked; kova-host's own
// glTF reader gives the morphs back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "gltf_file.h"
#include "host_runner.h"
#include "io/mdd_reader.h"
#include "io/mesh_loader.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Single quotes keep spaces and other special characters of the path literal in the shell. The
// path itself must not contain a single quote.
std::string shellWord(const std::string &path) {
  return "'" + path + "'";
}

// A missing file or malformed JSON makes the parse throw, which fails the test that asked for it.
json readJsonFile(const std::string &path) {
  return json::parse(std::ifstream(path));
}

// The largest extent of the points along an axis: what "within 1e-5 of the
// object's size" is measured against.
double sizeOf(const std::vector<double> &positions) {
  double size = 0.0;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // Positions are flat, x y z after x y z, so each axis starts at its own index and steps by 3.
    // At least one point is needed for these first reads. The points (0, 0, 0) and (2, 1, 0) have
    // extents 2, 1 and 0, which gives a size of 2.
    double low = positions[axis], high = positions[axis];
    for (std::size_t i = axis; i < positions.size(); i += 3) {
      low = std::min(low, positions[i]);
      high = std::max(high, positions[i]);
    }
    size = std::max(size, high - low);
  }
  return size;
}

// What a player shows at key k: base + sum of weight × target.
struct Playback {
  // Flat x y z values; each target has the same layout and length, since at() adds them index by
  // index.
  std::vector<double> base;
  std::vector<std::vector<double>> targets;
  std::vector<double> weights; // key after key, one per target
  std::vector<double> times;

  std::vector<double> at(std::size_t key) const {
    std::vector<double> positions = base;
    // The weights of one key lie together, in target order. With 4 targets, key 2 uses weights 8
    // to 11.
    for (std::size_t t = 0; t < targets.size(); ++t)
      for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] += weights[key * targets.size() + t] * targets[t][i];
    return positions;
  }
};

// The checks here all look at the first primitive of the first mesh. The reference points into the
// file's document, so the file must outlive it.
const json &primitiveOf(const GltfFile &file) {
  return file.doc["meshes"][0]["primitives"][0];
}

// Gathers what at() needs from the accessors the primitive and the first animation sampler name.
// Without targets the playback is the base shape, and without an animation the times and weights
// stay empty, so at() must not be asked for a key when there are targets.
Playback playbackOf(const GltfFile &file) {
  Playback playback;
  const json &primitive = primitiveOf(file);
  playback.base = accessorValues(file, primitive["attributes"]["POSITION"]);
  if (primitive.contains("targets"))
    for (const json &target : primitive["targets"])
      playback.targets.push_back(accessorValues(file, target["POSITION"]));
  if (file.doc.contains("animations")) {
    const json &sampler = file.doc["animations"][0]["samplers"][0];
    playback.times = accessorValues(file, sampler["input"]);
    playback.weights = accessorValues(file, sampler["output"]);
  }
  return playback;
}

std::vector<std::string> targetNames(const GltfFile &file) {
  return file.doc["meshes"][0]["extras"]["targetNames"].get<std::vector<std::string>>();
}

// The rules of the glTF validator that apply to what the exporter writes.
void expectValidGltf(const GltfFile &file) {
  const json &doc = file.doc;
  EXPECT_EQ(doc["asset"]["version"], "2.0");
  // The length and padding fields exist in the binary container alone, so a .gltf file skips these
  // checks.
  if (littleWord(file.raw, 0) == 0x46546C67) {
    EXPECT_EQ(littleWord(file.raw, 8), file.raw.size()) << "GLB length";
    EXPECT_EQ(littleWord(file.raw, 12) % 4, 0u) << "JSON chunk padding";
    EXPECT_EQ(file.raw.size() % 4, 0u);
  }
  std::size_t bufferLength = doc["buffers"][0]["byteLength"];
  EXPECT_EQ(bufferLength,
            file.bin.size() - file.bin.size() % 4 + (bufferLength % 4 ? bufferLength % 4 : 0));
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const json &view : doc["bufferViews"]) {
    std::size_t offset = view.value("byteOffset", std::size_t(0)), length = view["byteLength"];
    EXPECT_LE(offset + length, bufferLength) << view;
    EXPECT_EQ(offset % 4, 0u) << view;
    spans.emplace_back(offset, offset + length);
  }
  // Once sorted by start, it is enough to compare neighbours. The ends are exclusive: views 0-12
  // and 12-24 may touch, while 0-16 and 12-24 would overlap.
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i)
    EXPECT_LE(spans[i - 1].second, spans[i].first) << "buffer views overlap: data stored twice";

  for (std::size_t index = 0; index < doc["accessors"].size(); ++index) {
    const json &a = doc["accessors"][index];
    std::size_t count = a["count"], n = componentsOf(a["type"]);
    std::size_t bytes = componentBytes(a["componentType"]);
    // glTF allows an accessor without a buffer view: its values start as zeros and the sparse
    // entries replace some of them. There is then no range to check here.
    if (a.contains("bufferView")) {
      const json &view = doc["bufferViews"][std::size_t(a["bufferView"])];
      std::size_t offset = a.value("byteOffset", std::size_t(0));
      EXPECT_EQ(offset % bytes, 0u);
      // The size is that of tightly packed elements: 81 points of three 4-byte floats take 81 × 3
      // × 4 = 972 bytes, which must fit in the view after the accessor's offset.
      EXPECT_LE(offset + count * n * bytes, std::size_t(view["byteLength"]))
          << "accessor " << index;
    }
    if (a.contains("sparse")) {
      const json &sparse = a["sparse"];
      std::size_t k = sparse["count"];
      // A sparse block replaces at least one element and no more than the accessor has.
      EXPECT_GE(k, 1u);
      EXPECT_LE(k, count);
      // glTF does not allow a target on the buffer view that holds sparse indices.
      EXPECT_FALSE(
          doc["bufferViews"][std::size_t(sparse["indices"]["bufferView"])].contains("target"));
      int type = sparse["indices"]["componentType"];
      std::size_t at = viewStart(file, sparse["indices"]["bufferView"]);
      // Starting below zero lets index 0 pass as the first entry. The comparison is strict, so a
      // repeated index fails as well as a descending one.
      double previous = -1;
      for (std::size_t e = 0; e < k; ++e) {
        double p = componentAt(file.bin, at + e * componentBytes(type), type);
        EXPECT_GT(p, previous) << "sparse indices of accessor " << index << " not ascending";
        EXPECT_LT(p, double(count));
        previous = p;
      }
    }
  }

  // POSITION, base and targets: min and max given, and equal to the data's.
  const json &primitive = primitiveOf(file);
  // The base comes first and the targets follow, so one loop holds them all to the same rule.
  std::vector<int> positions = {primitive["attributes"]["POSITION"]};
  for (const json &target : primitive.value("targets", json::array()))
    positions.push_back(target["POSITION"]);
  for (int index : positions) {
    const json &a = doc["accessors"][std::size_t(index)];
    // A fatal assertion leaves this helper but not the test that called it. It is needed because
    // the lines below read min and max.
    ASSERT_TRUE(a.contains("min") && a.contains("max")) << "accessor " << index;
    std::vector<double> values = accessorValues(file, index);
    for (std::size_t axis = 0; axis < 3; ++axis) {
      double low = values[axis], high = values[axis];
      for (std::size_t i = axis; i < values.size(); i += 3) {
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
      }
      // Compared exactly, without a tolerance: the bounds written in the JSON must read back as
      // the very values found in the buffer.
      EXPECT_EQ(double(a["min"][axis]), low) << "accessor " << index;
      EXPECT_EQ(double(a["max"][axis]), high) << "accessor " << index;
    }
  }
  // Each index must name an existing point. The assertion is fatal so that a bad index list
  // reports once and not for each entry.
  if (primitive.contains("indices")) {
    std::vector<double> indices = accessorValues(file, primitive["indices"]);
    double points = doc["accessors"][std::size_t(primitive["attributes"]["POSITION"])]["count"];
    for (double i : indices)
      ASSERT_LT(i, points);
  }
  // Target names and default weights pair with the targets by position, so their counts must
  // agree. A mesh without targets needs neither.
  std::size_t targets = primitive.value("targets", json::array()).size();
  if (targets) {
    EXPECT_EQ(doc["meshes"][0]["extras"]["targetNames"].size(), targets);
    EXPECT_EQ(doc["meshes"][0]["weights"].size(), targets);
  }

  // The animation: input with min and max, increasing from 0 up; one
  // output per key and target.
  for (const json &animation : doc.value("animations", json::array()))
    for (const json &sampler : animation["samplers"]) {
      const json &input = doc["accessors"][std::size_t(sampler["input"])];
      std::vector<double> times = accessorValues(file, sampler["input"]);
      // Fatal, because the first and last times are read below.
      ASSERT_FALSE(times.empty());
      EXPECT_GE(times[0], 0.0);
      for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GT(times[i], times[i - 1]) << "key " << i;
      EXPECT_EQ(double(input["min"][0]), times.front());
      EXPECT_EQ(double(input["max"][0]), times.back());
      // The output is a flat run of scalars, one weight per target for each key: 41 keys of 4
      // targets make 164.
      std::size_t outputs = doc["accessors"][std::size_t(sampler["output"])]["count"];
      EXPECT_EQ(outputs, times.size() * targets);
    }
}

// Worst distance, over every frame and coordinate, between the playback at
// each key and the MDD's frames.
double worstAgainstMdd(const Playback &playback, const std::string &mddPath) {
  simhost::MddReader mdd(mddPath);
  // Frames are matched with keys by position, not by time, so the counts have to agree for the
  // comparison to mean anything.
  EXPECT_EQ(mdd.frameCount(), playback.times.size());
  double worst = 0.0;
  for (std::size_t f = 0; f < mdd.frameCount(); ++f) {
    std::vector<double> played = playback.at(f);
    std::vector<simhost::Point> frame = mdd.frame(f);
    EXPECT_EQ(frame.size() * 3, played.size());
    // The second bound keeps a point count mismatch, already reported above, from reading past the
    // played positions.
    for (std::size_t i = 0; i < frame.size() && i * 3 + 2 < played.size(); ++i)
      for (std::size_t axis = 0; axis < 3; ++axis)
        worst = std::max(worst, std::abs(played[i * 3 + axis] - double(frame[i][axis])));
  }
  return worst;
}

// The largest move of any point at any frame: a mix that moved nothing would
// match any export.
double largestMove(const Playback &playback, const std::string &mddPath) {
  simhost::MddReader mdd(mddPath);
  // Measured per coordinate and not as a distance: a move of (3, 4, 0) counts as 4.
  double largest = 0.0;
  for (std::size_t f = 0; f < mdd.frameCount(); ++f) {
    std::vector<simhost::Point> frame = mdd.frame(f);
    for (std::size_t i = 0; i < frame.size(); ++i)
      for (std::size_t axis = 0; axis < 3; ++axis)
        largest = std::max(largest, std::abs(double(frame[i][axis]) - playback.base[i * 3 + axis]));
  }
  return largest;
}

// The common path of these tests: a scene file goes through kova-host into an output folder, and
// the written files are then read back and checked. Scenes written by the tests and the outputs
// both live in the test folder.
class GltfExport : public TestFolder {
protected:
  GltfExport() : TestFolder("kova-gltf") {}

  // A fixture scene at another frame rate, written into the test folder.
  std::string scene(const std::string &fixture, double fps) {
    json scene = readJsonFile(testing_paths::sourcePath("tests/fixtures/gltf/" + fixture));
    scene["fps"] = fps;
    // The name is the same on each call, so a later case replaces the scene of an earlier one,
    // whose run has already ended.
    return write("scene.json", scene.dump());
  }

  // The scene path is quoted here, but the arguments go in as they are, so callers have to quote
  // the paths inside them.
  HostRun run(const std::string &scenePath, const std::string &arguments) {
    return kovaHost("run " + shellWord(scenePath) + " --jobs 1 " + arguments, 120);
  }

  // Forms a path and creates nothing, so a file found there comes from the run.
  std::string out(const std::string &name) { return (dir / "out" / name).string(); }
};

TEST_F(GltfExport, WeightsReproduceTheMddAtEveryFrameAtEveryFrameRate) {
  struct Case {
    double fps;
    const char *file;
  };
  // One of the cases writes .gltf, so the text form goes through the same checks as the binary
  // one.
  for (Case c : {Case{24, "mix.glb"}, Case{25, "mix.glb"}, Case{29.97, "mix.gltf"},
                 Case{30, "mix.glb"}, Case{60, "mix.glb"}}) {
    SCOPED_TRACE(c.fps);
    std::string path = scene("mix.json", c.fps);
    // Both outputs come from one run, so they describe the same scene and the same frames and can
    // be compared key by key.
    HostRun result =
        run(path, "--mdd " + shellWord(out("mix.mdd")) + " --gltf " + shellWord(out(c.file)));
    ASSERT_EQ(result.status, 0) << result.out;
    GltfFile file = readGltfFile(out(c.file));
    expectValidGltf(file);
    // The mixer list's morphs, a group's members in its place, then the
    // sequence's; "<base>" is no map.
    EXPECT_EQ(targetNames(file), (std::vector<std::string>{"wave", "lift", "spin", "bump"}));
    Playback playback = playbackOf(file);
    // Fatal, because the loop and the playback below rely on the count. Key k lies at k / fps
    // seconds: at 25 frames per second, key 40 is at 1.6.
    ASSERT_EQ(playback.times.size(), 41u);
    for (std::size_t k = 0; k < playback.times.size(); ++k)
      EXPECT_NEAR(playback.times[k], double(k) / c.fps, 1e-6);
    // Shows that the mix really moves points. Without it, an export that held still would pass the
    // next line if the MDD held still too.
    EXPECT_GT(largestMove(playback, out("mix.mdd")), 0.3);
    // The tolerance grows with the object: a size of 2 allows an error of 2e-5 in a coordinate.
    EXPECT_LE(worstAgainstMdd(playback, out("mix.mdd")), 1e-5 * sizeOf(playback.base));
  }
}

TEST_F(GltfExport, TheFaceGenHeadKeepsAll53MorphsByNameAndMatchesTheMdd) {
  // The path is empty when the test data is not installed, and the test is then skipped instead of
  // failed.
  std::string lwo = testing_paths::testdata("lwo/facegen/meshExportLwo.lwo");
  if (lwo.empty())
    GTEST_SKIP() << "test data not found";
  json face = readJsonFile(testing_paths::sourcePath("tests/fixtures/gltf/face.json"));
  // The fixture supplies the scene and its mixer settings; its mesh is replaced by the path of the
  // test data, which differs between machines.
  face["items"][0]["mesh"] = lwo;
  std::string path = write("face.json", face.dump());
  HostRun result =
      run(path, "--mdd " + shellWord(out("face.mdd")) + " --gltf " + shellWord(out("face.glb")));
  ASSERT_EQ(result.status, 0) << result.out;
  GltfFile file = readGltfFile(out("face.glb"));
  expectValidGltf(file);
  // Every morph of the object, in the object's order: the slots follow it.
  std::vector<std::string> names =
      readJsonFile(testing_paths::sourcePath("tests/fixtures/gltf/face_morphs.json"));
  // Vectors compare in order, so a missing, extra or swapped morph fails here.
  EXPECT_EQ(targetNames(file), names);
  Playback playback = playbackOf(file);
  EXPECT_GT(largestMove(playback, out("face.mdd")), 1.0);
  EXPECT_LE(worstAgainstMdd(playback, out("face.mdd")), 1e-5 * sizeOf(playback.base));
}

TEST_F(GltfExport, RefusesWithTheReasonAndWritesNothing) {
  // Each text in "said" must occur somewhere in the output, which lets one refusal be checked for
  // several reasons at once.
  struct Case {
    std::string scene;
    std::string arguments;
    std::vector<std::string> said;
  };
  std::string mix = testing_paths::sourcePath("tests/fixtures/gltf/mix.json");
  // The bake case asks for frames 0 to 20000, both included, hence 20001. A bake gives each frame
  // its own target and each key one weight per target, so that range would need about 400 million
  // weights.
  std::vector<Case> cases = {
      {testing_paths::sourcePath("tests/fixtures/gltf/effector.json"),
       "",
       {"effector 1 (\"Effector\") weighs the displacement by each point's distance",
        "--gltf-bake"}},
      {testing_paths::sourcePath("examples/example.json"),
       "",
       {"mixer slot 1 (\"lift\") has a mask texture", "effector 1 (\"Effector\")",
        "time-weight map \"delay\" (time offset 10)"}},
      {mix,
       "--frames 0-20000 --gltf-bake",
       {"20001 frames of 81 points", "1.0 GB a bake may take"}},
      {mix, "--frames -2-10", {"frame -2 lies before time 0"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scene + " " + c.arguments);
    // The MDD is asked for as well, so the empty folder checked below shows that a refused glTF
    // also holds back the other output.
    HostRun result = run(c.scene, "--gltf " + shellWord(out("mix.glb")) + " --mdd " +
                                      shellWord(out("mix.mdd")) + " " + c.arguments);
    EXPECT_NE(result.status, 0);
    for (const std::string &text : c.said)
      EXPECT_NE(result.out.find(text), std::string::npos) << result.out;
    EXPECT_TRUE(outputsEmpty()) << "an output was left behind";
  }
  // The output never replaces an input.
  std::string copy = write("copy.json", readJsonFile(mix).dump());
  std::string before = readJsonFile(copy).dump();
  // The output path is the scene file itself. The run must fail and the scene must still hold the
  // same JSON afterwards.
  EXPECT_NE(run(copy, "--gltf " + shellWord(copy)).status, 0);
  EXPECT_EQ(readJsonFile(copy).dump(), before);
}

TEST_F(GltfExport, ABakeOfAMixThatDependsOnThePointStepsThroughItsFrames) {
  for (double fps : {25.0, 29.97}) {
    SCOPED_TRACE(fps);
    std::string path = scene("effector.json", fps);
    // Frames 3 to 17, both included, make 15 keys and 15 targets. Starting above 0 shows whether
    // names and times follow the scene's frame numbers or the key's position.
    HostRun result = run(path, "--frames 3-17 --mdd " + shellWord(out("e.mdd")) + " --gltf " +
                                   shellWord(out("e.glb")) + " --gltf-bake");
    ASSERT_EQ(result.status, 0) << result.out;
    GltfFile file = readGltfFile(out("e.glb"));
    expectValidGltf(file);
    // With stepped keys a player holds one baked frame until the next key instead of blending two.
    EXPECT_EQ(file.doc["animations"][0]["samplers"][0]["interpolation"], "STEP");
    EXPECT_EQ(targetNames(file).front(), "frame 3");
    EXPECT_EQ(targetNames(file).size(), 15u);
    Playback playback = playbackOf(file);
    // A stepped key holds from its own time on: stored at or just below it.
    for (std::size_t k = 0; k < playback.times.size(); ++k) {
      // Times count from scene frame 0, so at 25 frames per second key 0 lies at 3 / 25 = 0.12
      // seconds. A time rounded up would still show the previous frame at that moment, so the
      // upper bound has no tolerance.
      EXPECT_LE(playback.times[k], double(k + 3) / fps);
      EXPECT_NEAR(playback.times[k], double(k + 3) / fps, 1e-6);
    }
    EXPECT_GT(largestMove(playback, out("e.mdd")), 0.1);
    EXPECT_LE(worstAgainstMdd(playback, out("e.mdd")), 1e-5 * sizeOf(playback.base));
  }
}

TEST_F(GltfExport, KovaHostsOwnReaderGivesTheMorphsBack) {
  std::string path = testing_paths::sourcePath("tests/fixtures/gltf/mix.json");
  ASSERT_EQ(run(path, "--gltf " + shellWord(out("mix.glb"))).status, 0);
  json scene = readJsonFile(path);
  // The fixture holds its mesh inline, so the points, polygons and maps read back can be compared
  // with their source. The reference needs the scene object above to stay alive.
  const json &original = scene["items"][0]["mesh"];
  simhost::LoadedMesh loaded = simhost::loadMeshFile(out("mix.glb"));
  const simhost::Mesh &mesh = *loaded.mesh;
  // Fatal, because the loop below uses the loaded mesh's indices on the fixture's points.
  ASSERT_EQ(mesh.points.size(), original["points"].size());
  for (std::size_t i = 0; i < mesh.points.size(); ++i)
    for (std::size_t axis = 0; axis < 3; ++axis)
      EXPECT_EQ(mesh.points[i][axis], float(original["points"][i][axis]));
  // Four-sided polygons come back as two triangles each.
  EXPECT_EQ(mesh.polygons.size(), 2 * original["polygons"].size());
  for (const json &map : original["vmaps"]) {
    std::string name = map["name"];
    SCOPED_TRACE(name);
    // Looked up as "MORF" whatever type the fixture gave the map, because a glTF target stores
    // offsets and the reader cannot tell which maps held positions.
    const simhost::VertexMap *read = mesh.findMap(simhost::mapType("MORF"), name);
    ASSERT_NE(read, nullptr);
    // The points the map names, kept to tell them from the rest in the last loop.
    std::set<std::size_t> inMap;
    for (const json &entry : map["values"]) {
      std::size_t p = entry[0];
      inMap.insert(p);
      const float *value = read->get(p);
      ASSERT_NE(value, nullptr);
      for (std::size_t axis = 0; axis < 3; ++axis) {
        // An entry is the point index followed by x, y and z, hence axis + 1. For a "SPOT" map, a
        // stored 1.5 over a point at 1.0 is expected back as 0.5. The difference is taken in
        // double and rounded once to float, because the comparison is exact.
        float stored = float(entry[axis + 1]);
        // A "SPOT" map holds positions: the glTF target is its offset.
        float expected =
            map["type"] == "SPOT" ? float(double(stored) - double(mesh.points[p][axis])) : stored;
        EXPECT_EQ(value[axis], expected) << "point " << p;
      }
    }
    // Points outside the map do not move.
    for (std::size_t p = 0; p < mesh.points.size(); ++p)
      if (const float *value = read->get(p); value && !inMap.count(p)) {
        // A point may be absent from the map or be there with a zero offset; both leave it in
        // place.
        EXPECT_TRUE(value[0] == 0 && value[1] == 0 && value[2] == 0) << "point " << p;
      }
  }
}

TEST_F(GltfExport, TargetsAreSparseWhereTheyMoveFewPointsAndNormalsFollowTheShape) {
  std::string path = testing_paths::sourcePath("tests/fixtures/gltf/mix.json");
  ASSERT_EQ(run(path, "--gltf " + shellWord(out("mix.glb"))).status, 0);
  GltfFile file = readGltfFile(out("mix.glb"));
  const json &primitive = primitiveOf(file);
  std::vector<std::string> names = targetNames(file);
  // Target names and targets share their order, so the position of the name gives the target. The
  // name must exist, or the index would lie past the last target.
  auto accessorOf = [&](const std::string &name, const char *attribute) {
    std::size_t t = std::size_t(std::find(names.begin(), names.end(), name) - names.begin());
    return file.doc["accessors"][std::size_t(primitive["targets"][t][attribute])];
  };
  // "lift" moves the 18 points of the two top rows of 81, "wave" all but a
  // column.
  EXPECT_EQ(accessorOf("lift", "POSITION")["sparse"]["count"], 18);
  // With 9 points to a column, "wave" moves 72 of the 81, and a sparse list would have to name
  // nearly all of them.
  EXPECT_FALSE(accessorOf("wave", "POSITION").contains("sparse"));

  // The grid lies in z = 0: every base normal is the same unit vector along z.
  std::vector<double> normals = accessorValues(file, primitive["attributes"]["NORMAL"]);
  std::vector<double> base = accessorValues(file, primitive["attributes"]["POSITION"]);
  // The side the grid faces is read from the data and used as a sign below, so the test holds for
  // either winding of the polygons.
  double facing = normals[2];
  EXPECT_EQ(std::abs(facing), 1.0);
  for (std::size_t i = 0; i < normals.size(); i += 3)
    EXPECT_EQ((std::vector<double>{normals[i], normals[i + 1], normals[i + 2]}),
              (std::vector<double>{0.0, 0.0, facing}));
  // "wave" is z = 0.2 sin 3x: at full weight the normal tilts against the
  // slope, stays unit length and keeps no y part.
  std::size_t wave = std::size_t(std::find(names.begin(), names.end(), "wave") - names.begin());
  // A target's normals are changes to the base normals, so adding them once gives the normal at
  // full weight.
  std::vector<double> change = accessorValues(file, primitive["targets"][wave]["NORMAL"]);
  for (std::size_t p = 0; p < normals.size() / 3; ++p) {
    // The slope is the derivative of 0.2 sin 3x, which is 0.6 cos 3x. At x = 0 it is 0.6, and a
    // surface facing +z has its normal along (-0.6, 0, 1), about (-0.51, 0, 0.86) at unit length.
    double x = base[p * 3], slope = 0.6 * std::cos(3 * x);
    double nx = normals[p * 3] + change[p * 3], ny = normals[p * 3 + 1] + change[p * 3 + 1],
           nz = normals[p * 3 + 2] + change[p * 3 + 2];
    EXPECT_NEAR(nx * nx + ny * ny + nz * nz, 1.0, 1e-6) << "point " << p;
    EXPECT_NEAR(ny, 0.0, 1e-6);
    // Inside the grid, the smooth normal's tilt has the slope's sign.
    if (std::abs(x) < 0.99 && std::abs(slope) > 0.1) {
      // Multiplying by facing cancels the side the grid faces. At x = 0 the product is about -0.51
      // × 0.6 × 1 = -0.31. Border points are left out because they have faces on one side only,
      // and nearly flat ones because the sign of a tiny tilt proves nothing.
      EXPECT_LT(nx * slope * facing, 0.0) << "point " << p;
    }
  }
}

} // namespace
