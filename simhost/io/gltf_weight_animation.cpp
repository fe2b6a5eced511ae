// Reads the morph-weight channels of a glTF animation into per-target curves.
#include "io/gltf_weight_animation.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "io/gltf_accessor.h"
#include "io/gltf_document.h"
#include "io/gltf_reader.h"

namespace simhost {

namespace {

// More keyframes than any real animation holds; bounds the memory a
// hostile count (on an accessor without data) could ask for.
constexpr std::size_t kMaxKeyframes = 10'000'000;

// A missing interpolation counts as LINEAR, the default in glTF. The comparison is case-sensitive,
// so "linear" is refused.
WeightInterpolation interpolationOf(const std::string &text, const std::string &where) {
  if (text.empty() || text == "LINEAR")
    return WeightInterpolation::Linear;
  if (text == "STEP")
    return WeightInterpolation::Step;
  if (text == "CUBICSPLINE")
    return WeightInterpolation::CubicSpline;
  throw GltfFormatError(where + ".interpolation: \"" + text +
                        "\" is not LINEAR, STEP or CUBICSPLINE");
}

// Returns at least one time, each finite, not negative and greater than the one before. weightAt()
// depends on that order for its search and its division.
std::vector<double> keyTimes(const tinygltf::Model &model, int accessor, const std::string &where) {
  // Checked before the read, which would otherwise allocate for whatever count the accessor
  // claims.
  if (gltfAccessorCount(model, accessor, where) > kMaxKeyframes)
    throw GltfFormatError(where + ": more than " + std::to_string(kMaxKeyframes) + " keyframes");
  std::vector<float> raw = readGltfScalarFloats(model, accessor, where);
  if (raw.empty())
    throw GltfFormatError(where + ": the sampler has no keyframes");
  std::vector<double> times(raw.begin(), raw.end());
  for (std::size_t k = 0; k < times.size(); ++k) {
    if (!std::isfinite(times[k]) || times[k] < 0.0)
      throw GltfFormatError(where + ": keyframe " + std::to_string(k) +
                            " has a time that is negative or not a number");
    // Equal times are refused as well: 0, 0.5, 0.5 fails at keyframe 2, since a span of zero could
    // not be divided by.
    if (k > 0 && times[k] <= times[k - 1])
      throw GltfFormatError(where + ": keyframe " + std::to_string(k) +
                            " does not come after the one before");
  }
  return times;
}

// The largest count of the mesh's primitives, the same rule as in gltfMorphMapNames(), so each
// target below this count has a name there.
std::size_t morphTargetCount(const tinygltf::Mesh &mesh) {
  std::size_t count = 0;
  for (const auto &primitive : mesh.primitives)
    count = std::max(count, primitive.targets.size());
  return count;
}

// Follows the channel to its node, the node's mesh and the sampler, checking each index before
// using it, then splits the sampler's interleaved weights into one curve per target. The names set
// is shared by all channels of the animation.
void readChannel(const tinygltf::Model &model, std::size_t a, std::size_t c,
                 std::vector<WeightCurve> &curves, std::set<std::string> &names) {
  const tinygltf::Animation &animation = model.animations[a];
  const tinygltf::AnimationChannel &channel = animation.channels[c];
  std::string where = "animations[" + std::to_string(a) + "].channels[" + std::to_string(c) + "]";
  int node = channel.target_node;
  if (node < 0 || std::size_t(node) >= model.nodes.size())
    throw GltfFormatError(where + ".target.node: no such node");
  int mesh = model.nodes[std::size_t(node)].mesh;
  if (mesh < 0 || std::size_t(mesh) >= model.meshes.size() ||
      morphTargetCount(model.meshes[std::size_t(mesh)]) == 0)
    throw GltfFormatError(where + ".target.node: node " + std::to_string(node) +
                          " has no mesh with morph targets for its weights");
  if (channel.sampler < 0 || std::size_t(channel.sampler) >= animation.samplers.size())
    throw GltfFormatError(where + ".sampler: no such sampler");
  const tinygltf::AnimationSampler &sampler = animation.samplers[std::size_t(channel.sampler)];
  std::string samplerWhere =
      "animations[" + std::to_string(a) + "].samplers[" + std::to_string(channel.sampler) + "]";
  WeightInterpolation interpolation = interpolationOf(sampler.interpolation, samplerWhere);
  std::vector<double> times = keyTimes(model, sampler.input, samplerWhere + ".input");
  std::size_t targets = morphTargetCount(model.meshes[std::size_t(mesh)]);
  std::size_t perKey = interpolation == WeightInterpolation::CubicSpline ? 3 : 1;
  // A cubic key stores an in-tangent, a value and an out-tangent per target. 10 keyframes of 3
  // targets need 30 numbers for LINEAR or STEP and 90 for CUBICSPLINE.
  std::size_t expected = times.size() * targets * perKey;
  std::string outWhere = samplerWhere + ".output";
  std::size_t outputs = gltfAccessorCount(model, sampler.output, outWhere);
  // An exact match is required before reading: it bounds the allocation and keeps the indexing in
  // the loop below inside the array.
  if (outputs != expected)
    throw GltfFormatError(outWhere + ": " + std::to_string(outputs) + " weights where " +
                          std::to_string(times.size()) + " keyframes of " +
                          std::to_string(targets) + " targets need " + std::to_string(expected));
  std::vector<float> weights = readGltfScalarFloats(model, sampler.output, outWhere);
  for (float w : weights)
    if (!std::isfinite(w))
      throw GltfFormatError(outWhere + ": a weight is not a number");
  std::vector<std::string> mapNames = gltfMorphMapNames(model, std::size_t(mesh));
  for (std::size_t t = 0; t < targets; ++t) {
    // The first channel to drive a map name keeps it. Later ones, such as a second node using the
    // same mesh, are still checked in full but add no curve for that name.
    if (!names.insert(mapNames[t]).second)
      continue;
    WeightCurve curve{mapNames[t], std::size_t(mesh), t, interpolation, times, {}};
    for (std::size_t k = 0; k < times.size(); ++k) {
      // Weights are grouped by key, then by target. With 2 targets, key 3 of a linear curve starts
      // at 6, so target 1 is at 7. In a cubic curve key 1 also starts at 6, and target 1 has its
      // in-tangent at 7, value at 9 and out-tangent at 11.
      std::size_t base = k * targets * perKey;
      if (perKey == 1) {
        curve.values.push_back(weights[base + t]);
        continue;
      }
      curve.inTangents.push_back(weights[base + t]);
      curve.values.push_back(weights[base + targets + t]);
      curve.outTangents.push_back(weights[base + 2 * targets + t]);
    }
    curves.push_back(std::move(curve));
  }
}

} // namespace

// Gives the index of the first animation with a weights channel, in the form gltfWeightCurves()
// takes, or nullopt when there is none.
std::optional<std::size_t> firstWeightAnimation(const tinygltf::Model &model) {
  for (std::size_t a = 0; a < model.animations.size(); ++a)
    for (const auto &channel : model.animations[a].channels)
      if (channel.target_path == "weights")
        return a;
  return std::nullopt;
}

// Channels with other target paths are skipped, so the result may be empty. An animation index out
// of range throws from at().
std::vector<WeightCurve> gltfWeightCurves(const tinygltf::Model &model, std::size_t animation) {
  std::vector<WeightCurve> curves;
  std::set<std::string> names;
  const auto &channels = model.animations.at(animation).channels;
  for (std::size_t c = 0; c < channels.size(); ++c)
    if (channels[c].target_path == "weights")
      readChannel(model, animation, c, curves, names);
  return curves;
}

// Holds the first value before the curve starts and the last one after it ends; a curve without
// keys gives 0. A single key is fully covered by those two tests, so the search below has at least
// two.
double weightAt(const WeightCurve &curve, double time) {
  const std::vector<double> &times = curve.times;
  if (times.empty())
    return 0.0;
  if (time <= times.front())
    return curve.values.front();
  if (time >= times.back())
    return curve.values.back();
  // upper_bound finds the first key later than time, and the one before it starts the segment. For
  // times 0, 1, 2 and time 1 it finds index 2, so k is 1 and s is 0. Having passed the end test,
  // time lies before the last key, so k + 1 exists.
  std::size_t k =
      std::size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
  double span = times[k + 1] - times[k];
  double s = (time - times[k]) / span;
  switch (curve.interpolation) {
  case WeightInterpolation::Step:
    return curve.values[k];
  case WeightInterpolation::Linear:
    return curve.values[k] + s * (curve.values[k + 1] - curve.values[k]);
  case WeightInterpolation::CubicSpline: {
    double s2 = s * s, s3 = s2 * s;
    // Cubic Hermite form: the out-tangent of the left key and the in-tangent of the right one,
    // both multiplied by span because they are slopes per unit of time while s runs from 0 to 1.
    // Halfway, the factors are 0.5 for each value, 0.125 * span for the out-tangent and -0.125 *
    // span for the in-tangent.
    return (2 * s3 - 3 * s2 + 1) * curve.values[k] +
           span * (s3 - 2 * s2 + s) * curve.outTangents[k] +
           (-2 * s3 + 3 * s2) * curve.values[k + 1] + span * (s3 - s2) * curve.inTangents[k + 1];
  }
  }
  // Reached just when interpolation holds none of the three values above.
  return 0.0;
}

} // namespace simhost
