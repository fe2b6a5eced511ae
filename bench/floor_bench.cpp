// The per-point floor: a frame whose only work per point is one map, beside
// the host's loop calling a function that only reads the point's position
// from the access record and writes it back.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "frame_timing.h"
#include "mixer_plan.h"
#include "mixer_scene.h"
#include "morph_mesh.h"
#include "plugin/frame_loop.h"
#include "services/handles.h"
#include "services/mesh_info.h"
#include "state_items.h"

namespace bench {

namespace {

constexpr std::size_t floorPoints = 100000;

// One keyframed slot on the one map: no sequence key, no effector.
InstancePlan oneMorphPlan() {
  InstancePlan plan;
  SlotPlan slot;
  slot.morph = morphName(0);
  slot.keyEnvelope = envelopeThrough({{0.0, 0.0}, {1.0, 0.5}, {2.0, 1.0}});
  plan.slots.push_back(slot);
  return plan;
}

void oneMorphFrame(benchmark::State &state) {
  MixerScene scene(morphMesh(floorPoints, 1, Coverage::Dense));
  scene.load(instanceState(oneMorphPlan()));
  timeFrames(state, scene, 7, sequenceFrames + 1);
  state.counters["ns_per_point"] =
      benchmark::Counter(double(floorPoints), benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}

// Reads the incoming position a component at a time, as the plug-in does, and
// writes it back (volatile: a value stored where it was read is no work to the
// compiler).
[[gnu::noinline]] void readAndWrite(LWInstance, LWDisplacementAccess *access) {
  const volatile double *source = access->source;
  double x = source[0], y = source[1], z = source[2];
  access->source[0] = x;
  access->source[1] = y;
  access->source[2] = z;
}

// The host's frame loop, as simhost's, around readAndWrite through a pointer
// the compiler cannot see through.
void readWriteFrame(benchmark::State &state) {
  auto mesh = morphMesh(floorPoints, 1, Coverage::Dense);
  simhost::MeshInfo info(mesh.get());
  void (*evaluate)(LWInstance, LWDisplacementAccess *) = readAndWrite;
  benchmark::DoNotOptimize(evaluate);
  std::vector<simhost::Point> points(mesh->points.size());
  for (auto _ : state) {
    LWDisplacementAccess access{};
    access.info = &info;
    for (std::size_t i = 0; i < mesh->points.size(); ++i) {
      const simhost::Point &p = mesh->points[i];
      double position[3] = {p[0], p[1], p[2]};
      std::memcpy(access.oPos, position, sizeof position);
      std::memcpy(access.source, position, sizeof position);
      access.point = simhost::toPointId(i);
      evaluate(nullptr, &access);
      std::memcpy(position, access.source, sizeof position);
      points[i] = {float(position[0]), float(position[1]), float(position[2])};
    }
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_point"] =
      benchmark::Counter(double(floorPoints), benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("floor/oneMorph/100000", oneMorphFrame)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("floor/readWrite/100000", readWriteFrame)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

} // namespace

} // namespace bench
