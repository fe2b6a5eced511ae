// The sheet over a range as a scene may hold it, up to -100000..100000:
// opened from the main panel, drawn with 16 keyed slots, and closed. The canvas is
// cut to the widest range it shows, so the time and the pixels drawn per
// redraw stay bounded whatever the range; the counters give the canvas
// width, the boxes' pixels of one redraw and the growth of the peak
// resident size over all iterations.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "mixer_scene.h"
#include "morph_mesh.h"
#include "panels/user_actions.h"
#include "state_items.h"

namespace bench {

namespace {

constexpr int slotCount = 16;
constexpr int keyCount = 16;
// Items 7 and 8 of the block: the sheet's first and last frame.
constexpr std::size_t sheetStartItem = 6;
constexpr std::size_t sheetEndItem = 7;

nlohmann::json stateOverRange(int start, int end) {
  InstancePlan plan;
  for (int k = 0; k < keyCount; ++k)
    plan.keys.push_back({double(k * 10), morphName(k), 5});
  for (int s = 0; s < slotCount; ++s) {
    SlotPlan slot;
    slot.morph = morphName(s);
    slot.keyEnvelope = envelopeThrough({{0.0, 0.0}, {1.0, 0.01 * s}, {2.0, 1.0}});
    plan.slots.push_back(slot);
  }
  nlohmann::json state = instanceState(plan);
  state[sheetStartItem] = {{"i", start}};
  state[sheetEndItem] = {{"i", end}};
  return state;
}

long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void sheetOpenDrawClose(benchmark::State &state) {
  MixerScene scene(morphMesh(100, slotCount, Coverage::Dense));
  scene.load(stateOverRange(int(state.range(0)), int(state.range(1))));
  scene.openPanel();
  simhost::UserActions actions(scene.host(), nullptr);
  std::string mainTitle = actions.focused().title;
  actions.switchTab("mixer");
  long before = peakResidentKilobytes();
  std::size_t pixels = 0;
  int width = 0;
  for (auto _ : state) {
    actions.focus(mainTitle);
    actions.press(actions.find(simhost::controlRef("kovaSheet")));
    simhost::PanelRecord &sheet = actions.focused();
    pixels = sheet.pixels.size();
    width = sheet.width;
    actions.close();
  }
  state.counters["panel_width"] = width;
  state.counters["pixels_per_redraw"] = double(pixels);
  state.counters["peak_rss_growth_kb"] = double(peakResidentKilobytes() - before);
}

// The default range beside the huge one: the same order of work.
BENCHMARK(sheetOpenDrawClose)
    ->Name("sheet/open_draw_close/16_slots")
    ->Args({0, 200})
    ->Args({0, 4000})
    ->Args({-100000, 100000})
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace bench
