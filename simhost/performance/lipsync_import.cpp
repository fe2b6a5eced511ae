// kova-host lipsync's work: a track's cues become the instance's sequence keys.
#include <algorithm>
#include <cmath>

#include "io/lipsync_track.h"
#include "performance/kova_block.h"
#include "performance/lipsync_keys.h"
#include "performance/performance_import.h"

namespace simhost {

namespace {

// %g drops trailing zeros and keeps six significant digits: 48.0 gives "48" and 12.5 gives "12.5".
std::string frameText(double frame) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", frame);
  return text;
}

// The range tests are written as negations so that a NaN, which fails every comparison, is refused
// as well.
void checkOptions(const LipsyncImportOptions &options) {
  if (!(options.blend >= 0.0 && options.blend <= 1000.0))
    throw PerformanceError("--blend must lie within 0 and 1000 frames");
  if (!(std::fabs(options.gain) <= 1000.0))
    throw PerformanceError("--gain must lie within -1000 and 1000");
  if (options.startFrame && !(std::fabs(*options.startFrame) <= 1e7))
    throw PerformanceError("--start must be a frame within -10000000 and 10000000");
}

} // namespace

// Reading, mapping, keying and merging all work on local copies. The instance is not written to
// before restoreState(), so a throw from an earlier step leaves it as it was.
ImportSummary importLipsync(PanelSession &session, const LipsyncImportOptions &options) {
  checkOptions(options);
  LipsyncTrack track = readLipsyncTrack(options.trackPath, options.trackFps);
  nlohmann::json map = readPerformanceMap(options.mapPath);
  ObjectMorphs morphs(objectMorphNames(session.applied()));
  // The same `shapes` list goes to mapShapes() and lipsyncKeys(), which pair shapes and targets by
  // index.
  std::vector<std::string> shapes = trackShapes(track);
  std::vector<ShapeTarget> targets =
      mapShapes(shapes, map, options.mapPath, morphs, options.trackPath);
  const Scene &scene = session.host().scene();
  LipsyncTiming timing{scene.framesPerSecond, options.startFrame.value_or(scene.firstFrame),
                       options.blend, options.gain};
  std::vector<BlockKey> keys = lipsyncKeys(track, shapes, targets, timing);

  KovaBlock block = KovaBlock::parse(session.savedState(), session.applied().object->name);
  ImportSummary summary;
  // With no keys to preserve, or with replace set, the sequence takes the track's keys and an
  // interpolation to suit them. Otherwise the existing setting stays, since it governs the older
  // keys too.
  if (block.keys.empty() || options.replace) {
    block.keys = keys;
    block.interpolation = 1; // linear
  } else {
    block.keys.insert(block.keys.end(), keys.begin(), keys.end());
    // Stability matters where frames are equal: an existing key at frame 10 stays ahead of an
    // imported one at 10, and imported keys sharing a frame keep their track order.
    std::stable_sort(block.keys.begin(), block.keys.end(),
                     [](const BlockKey &a, const BlockKey &b) { return a.frame < b.frame; });
    summary.notices.push_back(options.trackPath +
                              ": the keys are added to the sequence already there, whose "
                              "interpolation is kept (--replace starts it afresh)");
  }
  // Looks at the imported keys, not the merged sequence, so older keys beyond the scene's end
  // raise no notice.
  double lastFrame = keys.empty() ? timing.startFrame : keys.back().frame;
  if (lastFrame > scene.lastFrame)
    summary.notices.push_back(options.trackPath + ": the track runs to frame " +
                              frameText(lastFrame) + ", past the scene's last frame " +
                              std::to_string(scene.lastFrame) +
                              "; all of it is keyed (lengthen the scene to see the rest)");
  session.restoreState(block.items());
  // Counts the imported keys, without those already in the sequence.
  summary.keys = keys.size();
  summary.done = options.trackPath + " (" + track.format +
                 "): " + std::to_string(track.cues.size()) + " cues, " +
                 std::to_string(keys.size()) + " keys on \"" + session.applied().object->name +
                 "\", frames " + frameText(keys.front().frame) + " to " + frameText(lastFrame);
  return summary;
}

} // namespace simhost
