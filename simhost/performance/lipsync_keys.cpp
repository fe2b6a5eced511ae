// Places the sequence keys of a lip-sync track.
#include "performance/lipsync_keys.h"

#include <algorithm>
#include <unordered_map>

namespace simhost {

// Cues with shapes A, B, A, C give A, B, C; a shape's position here is its index in the targets.
std::vector<std::string> trackShapes(const LipsyncTrack &track) {
  std::vector<std::string> shapes;
  for (const MouthCue &cue : track.cues)
    if (std::find(shapes.begin(), shapes.end(), cue.shape) == shapes.end())
      shapes.push_back(cue.shape);
  return shapes;
}

std::vector<BlockKey> lipsyncKeys(const LipsyncTrack &track, const std::vector<std::string> &shapes,
                                  const std::vector<ShapeTarget> &targets,
                                  const LipsyncTiming &timing) {
  // Holds pointers into `targets`, which stays put for the length of the call.
  std::unordered_map<std::string, const ShapeTarget *> targetOf;
  for (std::size_t i = 0; i < shapes.size() && i < targets.size(); ++i)
    targetOf[shapes[i]] = &targets[i];
  std::vector<BlockKey> keys;
  keys.reserve(track.cues.size() * 2);
  double half = timing.blend / 2.0;
  for (const MouthCue &cue : track.cues) {
    // at() throws std::out_of_range if a cue's shape was not in `shapes` or had no target.
    const ShapeTarget &target = *targetOf.at(cue.shape);
    BlockKey key;
    key.morph = target.morph;
    key.value = target.amount * timing.gain;
    key.interpolation = 1;
    double from = timing.startFrame + cue.start * timing.fps;
    double to = timing.startFrame + cue.end * timing.fps;
    if (cue.closing) {
      key.frame = from + half;
      // The closing cue has no transition out, so its end is not used.
      keys.push_back(key);
    } else if (to - from <= timing.blend) {
      // Two keys would meet or cross here. With a blend of 2, a cue from frame 30 to 31 gets one
      // key at 30.5.
      key.frame = (from + to) / 2.0;
      keys.push_back(key);
    } else {
      // With a blend of 2, a cue from frame 30 to 45 gets keys at 31 and 44. A cue starting at 45
      // has its first key at 46, so the change runs from 44 to 46.
      key.frame = from + half;
      keys.push_back(key);
      key.frame = to - half;
      keys.push_back(key);
    }
  }
  return keys;
}

} // namespace simhost
