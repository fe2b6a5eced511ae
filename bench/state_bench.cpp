// Saving and loading an instance's block through the host's state records.
#include <benchmark/benchmark.h>

#include "commands/instance_state.h"
#include "mixer_scene.h"
#include "morph_mesh.h"
#include "state_items.h"

namespace bench {

namespace {

constexpr int keyCount = 200;
constexpr int slotCount = 200;

InstancePlan largePlan() {
  InstancePlan plan;
  for (int k = 0; k < keyCount; ++k)
    plan.keys.push_back({double(k), morphName(k % 16), 5});
  for (int s = 0; s < slotCount; ++s) {
    SlotPlan slot;
    slot.morph = morphName(s % 16);
    slot.keyEnvelope = envelopeThrough({{0.0, 0.0}, {1.0, 0.01 * (s % 100)}, {2.0, 0.0}});
    plan.slots.push_back(slot);
  }
  return plan;
}

void stateSave(benchmark::State &state) {
  MixerScene scene(morphMesh(1000, 16, Coverage::Dense));
  scene.load(instanceState(largePlan()));
  for (auto _ : state) {
    nlohmann::json saved = simhost::saveInstanceState(scene.applied());
    benchmark::DoNotOptimize(saved);
  }
}

// Each load goes into a freshly created instance, as the host does; creating
// and destroying it is not timed.
void stateLoad(benchmark::State &state) {
  MixerScene scene(morphMesh(1000, 16, Coverage::Dense));
  nlohmann::json block = instanceState(largePlan());
  for (auto _ : state) {
    state.PauseTiming();
    simhost::AppliedDisplacement &fresh = scene.applyFresh();
    state.ResumeTiming();
    simhost::loadInstanceState(fresh, block, "bench state");
    state.PauseTiming();
    scene.remove(fresh);
    state.ResumeTiming();
  }
}

BENCHMARK(stateSave)->Name("state/save/200_keys_200_slots")->Unit(benchmark::kMicrosecond);
BENCHMARK(stateLoad)->Name("state/load/200_keys_200_slots")->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace bench
