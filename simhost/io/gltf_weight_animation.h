// The morph-weight curves of a glTF 2.0 animation: one curve per morph
// target that a channel with the path "weights" moves, evaluated as the
// glTF 2.0 format defines its LINEAR, STEP and CUBICSPLINE samplers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "io/gltf_library.h"

namespace simhost {

enum class WeightInterpolation { Linear, Step, CubicSpline };

struct WeightCurve {
  std::string target; // the MORF map name the mesh reader gives the target
  std::size_t mesh = 0;
  std::size_t targetIndex = 0;
  WeightInterpolation interpolation = WeightInterpolation::Linear;
  std::vector<double> times; // seconds, strictly increasing
  std::vector<double> values;
  // CUBICSPLINE only: per keyframe, the in- and out-tangents (per second).
  std::vector<double> inTangents{}, outTangents{};
};

// The weight curves of animations[animation]; targets of several meshes
// under one name keep the first. Throws GltfFormatError naming the field
// ("animations[0].channels[2].target.node: ...") when a weights channel
// has no mesh with morph targets or its sampler's accessors do not fit.
std::vector<WeightCurve> gltfWeightCurves(const tinygltf::Model &model, std::size_t animation);

// The first animation with a channel that moves weights, or nothing.
std::optional<std::size_t> firstWeightAnimation(const tinygltf::Model &model);

// The curve's value at a time; before the first and after the last
// keyframe it holds the end values.
double weightAt(const WeightCurve &curve, double time);

} // namespace simhost
