// One frame of the mixer through kova.p and the host's frame loop, against
// the same weighted sum as plain loops over the same arrays.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "frame_timing.h"
#include "limit_sum.h"
#include "mixer_plan.h"
#include "mixer_scene.h"
#include "morph_mesh.h"
#include "plugin/frame_loop.h"
#include "state_items.h"

namespace bench {

namespace {

struct Case {
  std::size_t points;
  Coverage coverage;
};

bool operator==(const Case &a, const Case &b) {
  return a.points == b.points && a.coverage == b.coverage;
}

// The mixer with its two effectors' nulls added to the scene.
InstancePlan planWithEffectors(MixerScene &scene) {
  std::uint32_t left = scene.addNull("EffectorLeft", {-0.5f, 0.0f, 0.0f}, 0.8);
  std::uint32_t right = scene.addNull("EffectorRight", {0.5f, 0.3f, 0.0f}, 0.6);
  return mixerPlan(left, right);
}

// The scene of one case, kept while the benchmarks of that case run: only
// one is alive at a time, the largest holds some hundreds of megabytes.
class CaseScene {
public:
  static CaseScene &of(const Case &wanted) {
    static std::unique_ptr<CaseScene> current;
    if (!current || !(current->case_ == wanted)) {
      current.reset();
      current.reset(new CaseScene(wanted));
    }
    return *current;
  }

  MixerScene &scene() { return scene_; }
  std::vector<MapArrays> mapArrays() const;
  std::vector<float> basePositions() const;

private:
  explicit CaseScene(const Case &wanted)
      : case_(wanted), scene_(morphMesh(wanted.points, slotCount, wanted.coverage)) {
    scene_.load(instanceState(planWithEffectors(scene_)));
  }

  Case case_;
  MixerScene scene_;
};

std::vector<MapArrays> CaseScene::mapArrays() const {
  std::vector<MapArrays> arrays;
  const simhost::Mesh &mesh = scene_.mesh();
  for (const simhost::VertexMap &map : mesh.vmaps) {
    bool dense = map.entryCount() == mesh.points.size();
    for (std::size_t e = 0; dense && e < map.entryCount(); ++e)
      dense = map.points()[e] == e;
    arrays.push_back({map.entryValues(), dense ? nullptr : map.points().data(), map.entryCount()});
  }
  return arrays;
}

std::vector<float> CaseScene::basePositions() const {
  std::vector<float> base;
  for (const simhost::Point &p : scene_.mesh().points)
    base.insert(base.end(), p.begin(), p.end());
  return base;
}

void setCounters(benchmark::State &state, const Case &c) {
  state.counters["points"] = double(c.points);
  state.counters["maps"] = slotCount;
  state.counters["ns_per_point_map"] = benchmark::Counter(
      double(c.points) * slotCount,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void evaluateFrame(benchmark::State &state, Case c) {
  MixerScene &scene = CaseScene::of(c).scene();
  int frame = 0;
  std::vector<simhost::Point> points; // reused, as a run over a frame range does
  // The first frame reads the object's maps into the plug-in's arrays and
  // weighs every point: a cost paid once per object, not per frame.
  simhost::deformFrameInto(scene.host(), scene.applied(), sequenceFrames, points);
  for (auto _ : state) {
    simhost::deformFrameInto(scene.host(), scene.applied(), frame, points);
    benchmark::DoNotOptimize(points.data());
    frame = (frame + 7) % (sequenceFrames + 1);
  }
  setCounters(state, c);
}

void limitFrame(benchmark::State &state, Case c) {
  CaseScene &cs = CaseScene::of(c);
  std::vector<MapArrays> maps = cs.mapArrays();
  std::vector<float> base = cs.basePositions();
  std::vector<float> weights(maps.size());
  std::vector<float> out(base.size());
  for (std::size_t m = 0; m < weights.size(); ++m)
    weights[m] = 0.25f + 0.05f * float(m);
  weightedSum(base.data(), c.points, maps, weights.data(),
              out.data()); // as the mixer's first frame
  for (auto _ : state) {
    weightedSum(base.data(), c.points, maps, weights.data(), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setCounters(state, c);
}

// The same host loop and object with the same effectors but no key and no
// slot: what the per-point call and the kept weights cost before any map is
// read, the floor under every frame above.
void emptyMixerFrame(benchmark::State &state, std::size_t points) {
  MixerScene scene(morphMesh(points, slotCount, Coverage::Dense));
  InstancePlan plan = planWithEffectors(scene);
  plan.keys.clear();
  plan.slots.clear();
  scene.load(instanceState(plan));
  timeFrames(state, scene, 7, sequenceFrames + 1);
  state.counters["points"] = double(points);
}

void registerCase(const Case &c) {
  std::string name = std::string(coverageName(c.coverage)) + "/" + std::to_string(c.points);
  benchmark::RegisterBenchmark(("evaluate/" + name).c_str(), evaluateFrame, c)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("limit/" + name).c_str(), limitFrame, c)
      ->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] const bool registered = [] {
  for (Coverage coverage : {Coverage::Dense, Coverage::Sparse})
    for (std::size_t points : {std::size_t(1000), std::size_t(100000), std::size_t(1000000)})
      registerCase({points, coverage});
  benchmark::RegisterBenchmark("evaluate/emptyMixer/100000", emptyMixerFrame, std::size_t(100000))
      ->Unit(benchmark::kMillisecond);
  return true;
}();

} // namespace

} // namespace bench
