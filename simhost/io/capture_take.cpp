// Finds a capture take's format from its content and reads it into channels.
#include "io/capture_take.h"

#include "io/gltf_document.h"
#include "io/gltf_weight_animation.h"

namespace simhost {

namespace {

// Samples inside each span of a CUBICSPLINE curve, for the linear fit to
// follow the curve between keyframes.
constexpr int kCubicSubsamples = 16;

// Turns one weight curve into samples that can be joined linearly. Keyframes are marked to keep; a
// CUBICSPLINE span also gets 15 samples in between that a later fit may drop. Three keyframes thus
// give 3 + 2 × 15 = 33 samples.
CaptureChannel channelOf(const WeightCurve &curve) {
  CaptureChannel channel{curve.target, {}, {}};
  channel.stepped = curve.interpolation == WeightInterpolation::Step;
  for (std::size_t k = 0; k < curve.times.size(); ++k) {
    channel.times.push_back(curve.times[k]);
    channel.values.push_back(curve.values[k]);
    channel.keep.push_back(true);
    // The last keyframe starts no span, and reading times[k + 1] there would run past the end.
    if (curve.interpolation != WeightInterpolation::CubicSpline || k + 1 == curve.times.size())
      continue;
    for (int s = 1; s < kCubicSubsamples; ++s) {
      // With keyframes at 0 and 1.6 s, s = 1 gives 0.1 s and s = 15 gives 1.5 s; the end itself
      // comes from the next pass of the outer loop.
      double time = curve.times[k] + (curve.times[k + 1] - curve.times[k]) * s / kCubicSubsamples;
      channel.times.push_back(time);
      channel.values.push_back(weightAt(curve, time));
      channel.keep.push_back(false);
    }
  }
  return channel;
}

CaptureTake readGltfTake(const std::string &path) {
  GltfDocument document = readGltfDocument(path);
  std::optional<std::size_t> animation = firstWeightAnimation(document.model);
  if (!animation)
    throw PerformanceError(path + ": animations: no animation channel targets morph weights");
  CaptureTake take;
  take.format = "glTF weights animation";
  try {
    for (const WeightCurve &curve : gltfWeightCurves(document.model, *animation)) {
      take.channels.push_back(channelOf(curve));
      // The take lasts as long as its longest curve.
      take.duration = std::max(take.duration, curve.times.back());
    }
  } catch (const GltfFormatError &e) {
    // Format errors do not know the file, so they are rethrown with its path in the type callers
    // expect.
    throw PerformanceError(path + ": " + e.what());
  }
  return take;
}

bool looksLikeGltf(std::string_view head) {
  if (head.substr(0, 4) == "glTF")
    return true;
  // JSON text may start with a UTF-8 byte order mark and white space before its opening brace.
  if (head.substr(0, 3) == "\xEF\xBB\xBF")
    head.remove_prefix(3);
  std::size_t first = head.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && head[first] == '{';
}

} // namespace

CaptureTake readCaptureTake(const std::string &path, std::optional<double> takeFps) {
  std::string text = readPerformanceFile(path);
  if (looksLikeGltf(std::string_view(text).substr(0, 64)))
    return readGltfTake(path);
  double fps = takeFps.value_or(60.0);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. A glTF
  // take has returned by now, so its takeFps is not checked.
  if (!(fps > 0.0 && fps <= 1000.0))
    throw PerformanceError(path + ": --take-fps must lie above 0 and up to 1000");
  return parseLiveLinkCsv(text, path, fps);
}

} // namespace simhost
