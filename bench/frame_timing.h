// The frames of a benchmark mixer timed one after another through the host's
// frame loop, after one untimed frame that reads the object's maps into the
// plug-in (a cost paid once per object).
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "mixer_scene.h"
#include "plugin/frame_loop.h"

namespace bench {

// Frame 0 untimed, then frames step apart, wrapping at frames.
inline void timeFrames(benchmark::State &state, MixerScene &scene, int step, int frames) {
  std::vector<simhost::Point> moved; // reused, as a run over a frame range does
  simhost::deformFrameInto(scene.host(), scene.applied(), 0, moved);
  int frame = 0;
  for (auto _ : state) {
    simhost::deformFrameInto(scene.host(), scene.applied(), frame, moved);
    benchmark::DoNotOptimize(moved.data());
    frame = (frame + step) % frames;
  }
}

} // namespace bench
