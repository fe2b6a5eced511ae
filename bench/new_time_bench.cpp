// The per-frame update alone: newTime with keyframed and driven slots.
#include <benchmark/benchmark.h>

#include "mixer_scene.h"
#include "morph_mesh.h"
#include "plugin/frame_loop.h"
#include "state_items.h"

namespace bench {

namespace {

constexpr int keyframedSlots = 64;
constexpr int drivenSlots = 16;

// The first 64 slots follow their own keys and the last 16 read the driver's channel, all sharing
// 16 maps by turns.
InstancePlan updatePlan(std::uint32_t driver) {
  InstancePlan plan;
  for (int s = 0; s < keyframedSlots + drivenSlots; ++s) {
    SlotPlan slot;
    slot.morph = morphName(s % 16);
    if (s < keyframedSlots) {
      // Gives each keyframed slot its own curve: slot 0 peaks at 0.2, slot 63 at 0.83 before it
      // falls to 0.17.
      double peak = 0.2 + 0.01 * s;
      slot.keyEnvelope = envelopeThrough({{0.0, 0.0}, {0.5, peak}, {1.0, 1.0 - peak}, {2.0, 0.5}});
    } else {
      slot.drivenEnvelope = envelopeThrough({{-1.0, 0.0}, {0.0, 0.5}, {1.0, 1.0}});
      slot.driverItem = driver;
      slot.driverGroup = "Driver";
      slot.driverChannel = "Position.X";
    }
    plan.slots.push_back(slot);
  }
  return plan;
}

void newTime(benchmark::State &state) {
  MixerScene scene(morphMesh(1000, 16, Coverage::Dense));
  std::uint32_t driver = scene.addNull("Driver", {0.0f, 0.0f, 0.0f});
  // The driver moves from -1 to 1 in two seconds, the whole span of the driven envelopes' keys. It
  // must be keyed after addNull, which gives its identifier.
  scene.animatePositionX(driver, envelopeThrough({{0.0, -1.0}, {2.0, 1.0}}));
  scene.load(instanceState(updatePlan(driver)));
  // The first frame finds the drivers again after the load.
  simhost::deformFrame(scene.host(), scene.applied(), 0);

  const simhost::AppliedDisplacement &applied = scene.applied();
  // Fetched once outside the loop, so that only the call itself is timed.
  auto update = applied.server->renderFuncs().newTime;
  double fps = scene.host().scene().framesPerSecond;
  int frame = 0;
  for (auto _ : state) {
    // Takes the frame and its time in seconds; no point is evaluated here.
    update(applied.instance, frame, frame / fps);
    // Runs through frames 0 to 60 and starts again, so the time changes with each call.
    frame = (frame + 1) % 61;
  }
  state.counters["slots"] = keyframedSlots + drivenSlots;
}

BENCHMARK(newTime)->Name("newTime/64_keyframed_16_driven")->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace bench
