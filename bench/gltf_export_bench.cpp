// kova-host run --gltf's work on a face-sized job: 100,000 points, 52
// keyframed morphs, 60 frames, the file built in memory (targets, normals,
// weights through the plug-in), beside its anchor: deforming the same 60
// frames for run --mdd. Counters give the file's size against the MDD's and
// against every target stored dense.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "commands/gltf_export.h"
#include "io/mdd_writer.h"
#include "mixer_scene.h"
#include "morph_mesh.h"
#include "plugin/frame_loop.h"
#include "state_items.h"

namespace bench {

namespace {

constexpr std::size_t exportPoints = 100000;
constexpr int exportMorphs = 52;
constexpr int exportFrames = 60;

// The grid's rows of points joined into quads, so that normals are made.
std::shared_ptr<simhost::Mesh> faceSizedMesh(Coverage coverage) {
  auto mesh = morphMesh(exportPoints, exportMorphs, coverage);
  auto width = std::size_t(std::ceil(std::sqrt(double(exportPoints))));
  std::size_t rows = mesh->points.size() / width;
  for (std::size_t row = 0; row + 1 < rows; ++row)
    for (std::size_t col = 0; col + 1 < width; ++col) {
      auto a = std::uint32_t(row * width + col);
      mesh->polygons.push_back({a, a + 1, a + std::uint32_t(width) + 1, a + std::uint32_t(width)});
    }
  return mesh;
}

InstancePlan keyedMorphs() {
  InstancePlan plan;
  for (int m = 0; m < exportMorphs; ++m) {
    SlotPlan slot;
    slot.morph = morphName(m);
    slot.keyEnvelope = envelopeThrough({{0.0, 0.0}, {0.5 + 0.01 * m, 0.8}, {2.0, 0.1}});
    plan.slots.push_back(slot);
  }
  return plan;
}

void gltfExport(benchmark::State &state, Coverage coverage) {
  MixerScene scene(faceSizedMesh(coverage));
  scene.load(instanceState(keyedMorphs()));
  simhost::FrameLoop frames(scene.host(), scene.applied());
  simhost::FrameRange range{0, exportFrames - 1};
  std::size_t bytes = 0;
  for (auto _ : state) {
    simhost::GltfExport built({"bench.glb", false, false}, scene.host(), scene.applied(), range,
                              frames);
    bytes = built.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["MB"] = double(bytes) / 1e6;
  state.counters["of_mdd"] =
      double(bytes) / double(simhost::MddWriter::fileSize(exportFrames, exportPoints));
  // Every target's positions and normals dense, with the base mesh.
  state.counters["of_dense"] = double(bytes) / double(exportPoints * 12 * 2 * (exportMorphs + 1));
}

void mddFrames(benchmark::State &state, Coverage coverage) {
  MixerScene scene(faceSizedMesh(coverage));
  scene.load(instanceState(keyedMorphs()));
  simhost::FrameLoop frames(scene.host(), scene.applied());
  std::vector<simhost::Point> points;
  frames.deform(0, points); // the plug-in reads the maps once per object
  for (auto _ : state)
    for (int frame = 0; frame < exportFrames; ++frame) {
      frames.deform(frame, points);
      benchmark::DoNotOptimize(points.data());
    }
}

} // namespace

BENCHMARK_CAPTURE(gltfExport, sparse, Coverage::Sparse)
    ->Name("gltf/export/sparse/100000_points_52_morphs_60_frames")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(mddFrames, sparse, Coverage::Sparse)
    ->Name("gltf/mddFrames/sparse/100000_points_52_morphs_60_frames")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gltfExport, dense, Coverage::Dense)
    ->Name("gltf/export/dense/100000_points_52_morphs_60_frames")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(mddFrames, dense, Coverage::Dense)
    ->Name("gltf/mddFrames/dense/100000_points_52_morphs_60_frames")
    ->Unit(benchmark::kMillisecond);

} // namespace bench
