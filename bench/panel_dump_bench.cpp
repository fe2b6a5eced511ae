// The panel dump (every /api/panels, every action's answer, `ui --dump`)
// with the mixer tab's list of 5,000 to 100,000 slots. The dump reads each
// row through the plug-in's list callbacks; side by side, the sizes show
// whether its time grows with the rows (linear: 20,000 rows take four times
// 5,000) or with their square.
#include <benchmark/benchmark.h>

#include "mixer_scene.h"
#include "morph_mesh.h"
#include "panels/panel_dump.h"
#include "panels/user_actions.h"
#include "state_items.h"

namespace bench {

namespace {

void panelDump(benchmark::State &state) {
  int slots = int(state.range(0));
  InstancePlan plan;
  for (int s = 0; s < slots; ++s)
    plan.slots.push_back({morphName(s % 16), nullptr, nullptr, 0, "", ""});
  MixerScene scene(morphMesh(100, 16, Coverage::Dense));
  scene.load(instanceState(plan));
  scene.openPanel();
  simhost::UserActions actions(scene.host(), nullptr);
  actions.switchTab("mixer");
  std::size_t bytes = 0;
  for (auto _ : state) {
    nlohmann::json dump = simhost::dumpPanels(scene.host(), &actions.focused());
    bytes = dump.dump().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["dump_bytes"] = double(bytes);
}

BENCHMARK(panelDump)
    ->Name("panels/dump/mixer_slots")
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace bench
