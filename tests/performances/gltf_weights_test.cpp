// glTF weight animations read into per-target curves: the three sampler
// interpolations against the glTF 2.0 formulas worked by hand, the channel
// a take gives for each, and the faults named by their field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "io/capture_take.h"
#include "io/gltf_document.h"
#include "io/gltf_weight_animation.h"
#include "test_folder.h"

namespace {

using nlohmann::json;
using simhost::WeightInterpolation;

// Packs three bytes at a time into 24 bits and writes them as four characters of 6 bits each. A
// short last group is padded: the single byte 77 gives the indices 19 and 16, then two signs,
// "TQ==".
std::string base64(const std::string &bytes) {
  static const char *table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to an unsigned byte comes first because char may be signed: a negative one in the
    // second or third place would set all the bits above it and damage its neighbours.
    unsigned n = unsigned(std::uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      n |= unsigned(std::uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size())
      n |= unsigned(std::uint8_t(bytes[i + 2]));
    out += table[(n >> 18) & 63];
    out += table[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? table[n & 63] : '=';
  }
  return out;
}

// A triangle with two morph targets ("open", "smile") animated by one
// sampler of the given interpolation over the times.
json animatedTriangle(const std::string &interpolation, const std::vector<float> &times,
                      const std::vector<float> &outputs) {
  std::string bytes;
  json views = json::array(), accessors = json::array();
  // Each call appends its floats to the one shared buffer and adds one view and one accessor, so
  // the accessor's number is the number of calls made before it.
  auto add = [&](const std::vector<float> &values, const char *type, int count) {
    // The offset is the buffer's size before this block, so the view has to be recorded before the
    // bytes are appended.
    views.push_back(
        {{"buffer", 0}, {"byteOffset", bytes.size()}, {"byteLength", values.size() * 4}});
    bytes.append(reinterpret_cast<const char *>(values.data()), values.size() * 4);
    json accessor = {{"bufferView", views.size() - 1},
                     {"componentType", 5126},
                     {"count", count},
                     {"type", type}};
    // glTF asks for min and max on position accessors. The bounds cover the coordinates used
    // below, which lie from 0 to 1.
    if (std::string(type) == "VEC3") {
      accessor["min"] = {-1, -1, -1};
      accessor["max"] = {1, 1, 1};
    }
    accessors.push_back(accessor);
  };
  // The order of these five calls is fixed by the numbers in the JSON below: 0 is the base shape,
  // 1 and 2 are the offsets of "open" and "smile", 3 the keyframe times and 4 the weights. A call
  // put in between would shift them.
  add({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
  add({0, 0.5f, 0, 0, 0, 0, 0, 0, 0}, "VEC3", 3);
  add({0, 0, 0, 0.25f, 0, 0, 0, 0, 0}, "VEC3", 3);
  add(times, "SCALAR", int(times.size()));
  add(outputs, "SCALAR", int(outputs.size()));
  // The depth of the braces decides the type in nlohmann's lists: a list of name and value pairs
  // becomes an object, and one more pair of braces around it makes an array holding that object.
  return {{"asset", {{"version", "2.0"}}},
          {"buffers",
           {{{"byteLength", bytes.size()},
             {"uri", "data:application/octet-stream;base64," + base64(bytes)}}}},
          {"bufferViews", views},
          {"accessors", accessors},
          {"meshes",
           {{{"primitives",
              {{{"attributes", {{"POSITION", 0}}},
                {"targets", {{{"POSITION", 1}}, {{"POSITION", 2}}}}}}},
             {"extras", {{"targetNames", {"open", "smile"}}}}}}},
          {"nodes", {{{"mesh", 0}}}},
          {"scenes", {{{"nodes", {0}}}}},
          {"animations",
           {{{"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "weights"}}}}}},
             {"samplers", {{{"input", 3}, {"output", 4}, {"interpolation", interpolation}}}}}}}};
}

class GltfWeights : public TestFolder {
protected:
  GltfWeights() : TestFolder("kova-gltf-weights") {}
  // Each call writes to the same name, so a document is read before the next one is written. The
  // fault test also looks for this name in the messages.
  std::string file(const json &document) { return write("anim.gltf", document.dump()); }
};

TEST_F(GltfWeights, EachSamplerInterpolationGivesTheSpecificationsValues) {
  // Keyframes at 0, 1 and 3 s; weights (open, smile): (0, 1), (1, 0.5), (0.5, 0).
  std::vector<float> times = {0, 1, 3};
  // The weights of all targets lie together for each keyframe, so "open" takes every second number
  // from the first and "smile" every second from the next.
  std::vector<float> weights = {0, 1, 1, 0.5f, 0.5f, 0};
  struct Probe {
    double time, open, smile;
  };
  // LINEAR at 0.5 s: halfway; at 2 s: halfway from 1 to 0.5 and 0.5 to 0.
  // STEP: the value of the keyframe at or before the time.
  std::vector<Probe> linear = {{0.5, 0.5, 0.75}, {2.0, 0.75, 0.25}, {3.5, 0.5, 0.0}};
  // The probe at 1.0 s falls exactly on a keyframe and must already give that keyframe's weights,
  // not those before it.
  std::vector<Probe> step = {{0.5, 0.0, 1.0}, {2.0, 1.0, 0.5}, {1.0, 1.0, 0.5}};
  for (auto [interpolation, probes] : {std::pair{"LINEAR", linear}, std::pair{"STEP", step}}) {
    SCOPED_TRACE(interpolation);
    auto document =
        simhost::readGltfDocument(file(animatedTriangle(interpolation, times, weights)));
    auto curves = simhost::gltfWeightCurves(document.model, 0);
    // Stops the test here if a curve is missing, as the lines below index both.
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].target, "open");
    EXPECT_EQ(curves[1].target, "smile");
    for (const Probe &p : probes) {
      EXPECT_NEAR(simhost::weightAt(curves[0], p.time), p.open, 1e-7) << p.time;
      EXPECT_NEAR(simhost::weightAt(curves[1], p.time), p.smile, 1e-7) << p.time;
    }
  }
  // CUBICSPLINE, per keyframe (in-tangents, values, out-tangents), one
  // span from 0 to 2 s for "open": value 0 → 1, out-tangent 1, in-tangent 0.
  // At s = 0.5 (t = 1): h00·0 + 2·h10·1 + h01·1 + 2·h11·0 with h10 = 0.125,
  // h01 = 0.5: 0.25 + 0.5 = 0.75.
  std::vector<float> cubic = {0,        0, /*values*/ 0, 0, /*out*/ 1, 0,
                              /*in*/ 0, 0, /*values*/ 1, 0, /*out*/ 0, 0};
  auto document = simhost::readGltfDocument(file(animatedTriangle("CUBICSPLINE", {0, 2}, cubic)));
  auto curves = simhost::gltfWeightCurves(document.model, 0);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0].interpolation, WeightInterpolation::CubicSpline);
  // The tangent is multiplied by the 2 s span. Without that factor the result would be 0.125 + 0.5
  // = 0.625.
  EXPECT_NEAR(simhost::weightAt(curves[0], 1.0), 0.75, 1e-7);
  EXPECT_NEAR(simhost::weightAt(curves[0], 2.0), 1.0, 1e-7);
  // All of the numbers for "smile" are zero, so any other result would mean that the two targets'
  // values or tangents were mixed up.
  EXPECT_NEAR(simhost::weightAt(curves[1], 1.0), 0.0, 1e-7);
}

TEST_F(GltfWeights, ATakeKeepsTheSamplersKeyframesAndFollowsACubicBetween) {
  std::vector<float> cubic = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  simhost::CaptureTake take =
      simhost::readCaptureTake(file(animatedTriangle("CUBICSPLINE", {0, 2}, cubic)), {});
  ASSERT_EQ(take.channels.size(), 2u);
  const auto &open = take.channels[0];
  // The sampler has two keyframes, and a straight line between them would give 0.5 at 1 s where
  // the cubic gives 0.75. The take therefore needs samples in between, while keep marks the first
  // and last, which are the sampler's own.
  EXPECT_GT(open.times.size(), 2u);
  EXPECT_TRUE(open.keep.front() && open.keep.back());
  EXPECT_FALSE(open.stepped);
  auto step = simhost::readCaptureTake(file(animatedTriangle("STEP", {0, 1}, {0, 1, 1, 0})), {});
  EXPECT_TRUE(step.channels[0].stepped);
  // A stepped channel carries its shape in the flag, so it gets no samples beyond its two
  // keyframes.
  EXPECT_EQ(step.channels[0].times, (std::vector<double>{0, 1}));
}

TEST_F(GltfWeights, FaultsNameTheirField) {
  struct Case {
    const char *what;
    json document;
    std::string message;
  };
  json noMesh = animatedTriangle("LINEAR", {0, 1}, {0, 1, 1, 0});
  // The added node has the index 1 and no mesh, and the channel is then pointed at it.
  noMesh["nodes"].push_back(json::object());
  noMesh["animations"][0]["channels"][0]["target"]["node"] = 1;
  // Two keyframes of two targets need 2 x 2 = 4 weights, one more than given here.
  json shortOutput = animatedTriangle("LINEAR", {0, 1}, {0, 1, 1});
  // These four weights would do for LINEAR. A cubic needs an in-tangent, a value and an
  // out-tangent for each, so 3 x 4 = 12.
  json cubicCount = animatedTriangle("CUBICSPLINE", {0, 1}, {0, 1, 1, 0});
  json backwards = animatedTriangle("LINEAR", {1, 0}, {0, 1, 1, 0});
  json unknown = animatedTriangle("SMOOTH", {0, 1}, {0, 1, 1, 0});
  json noWeights = animatedTriangle("LINEAR", {0, 1}, {0, 1, 1, 0});
  // This was the only channel, so once its path changes no animation of the weights is left.
  noWeights["animations"][0]["channels"][0]["target"]["path"] = "translation";
  const Case cases[] = {
      {"node without a mesh", noMesh,
       "animations[0].channels[0].target.node: node 1 has no mesh with morph targets"},
      {"too few weights", shortOutput,
       "animations[0].samplers[0].output: 3 weights where 2 keyframes of 2 targets need 4"},
      {"cubic needs three per keyframe", cubicCount,
       "4 weights where 2 keyframes of 2 targets need 12"},
      {"times backwards", backwards, "animations[0].samplers[0].input: keyframe 1 does not come"},
      {"unknown interpolation", unknown, "samplers[0].interpolation: \"SMOOTH\""},
      {"no weights channel", noWeights, "animations: no animation channel targets morph weights"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    try {
      simhost::readCaptureTake(file(c.document), {});
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error &e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // Whatever the fault, the message must also name the file it was found in.
      EXPECT_NE(std::string(e.what()).find("anim.gltf"), std::string::npos) << e.what();
    }
  }
}

} // namespace
