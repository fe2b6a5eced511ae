// The keying rule that turns a lip-sync track into sequence keys: each
// shape fully on for its cue, the transitions `blend` frames long and
// centred on the cue boundaries.
#pragma once

#include <vector>

#include "io/lipsync_track.h"
#include "performance/kova_block.h"
#include "performance/performance_map.h"

namespace simhost {

struct LipsyncTiming {
  double fps = 30.0;       // the scene's frames per second
  double startFrame = 0.0; // the scene frame of the track's time 0
  double blend = 2.0;      // transition length in frames
  double gain = 1.0;       // scales every key's amount
};

// A cue from s to e seconds holding shape S gives keys naming S's morph
// (amount × gain) at frames start + s·fps + blend/2 and start + e·fps −
// blend/2; a cue no longer than `blend` frames gives one key at its middle;
// the closing cue gives one key at start + s·fps + blend/2, so the step to
// it is centred on its time too. `targets[i]` is the morph of the i-th
// distinct shape in `shapes`.
std::vector<BlockKey> lipsyncKeys(const LipsyncTrack &track, const std::vector<std::string> &shapes,
                                  const std::vector<ShapeTarget> &targets,
                                  const LipsyncTiming &timing);

// The distinct shapes of the track in the order they first occur.
std::vector<std::string> trackShapes(const LipsyncTrack &track);

} // namespace simhost
