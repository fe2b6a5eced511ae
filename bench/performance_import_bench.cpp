// Bringing performances in: a 4,000-row, 52-channel take and a 2,000-cue
// track imported through kova.p, each beside the plug-in's load of the
// block it produces; and a frame of 52 slots keyed from the take beside a
// frame of 52 slots with short envelopes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "commands/panel_session.h"
#include "io/capture_take.h"
#include "mixer_scene.h"
#include "morph_mesh.h"
#include "performance/linear_spline_fit.h"
#include "performance/performance_import.h"
#include "plugin/frame_loop.h"
#include "state_items.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

// The size of the take: 4,000 rows at 60 rows a second last about 66.7 seconds.
constexpr int kChannels = 52;
constexpr int kRows = 4000;
constexpr int kCues = 2000;

// The process number in the folder's name keeps two benchmark processes running at once from
// overwriting each other's files. Within one process the names are fixed, so a second call for the
// same file replaces the first one's content.
fs::path scratch(const std::string &name) {
  fs::path dir =
      fs::temp_directory_path() / ("kova-bench-performances-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir / name;
}

// A face of 1,000 points with one dense morph per channel.
std::string faceScene() {
  // The maps are named by morphName, as are the take's columns and the shape map's targets, so
  // what the imports bring in finds its morph by name.
  auto mesh = morphMesh(1000, kChannels, Coverage::Dense);
  nlohmann::json points = nlohmann::json::array(), vmaps = nlohmann::json::array();
  for (const auto &p : mesh->points)
    points.push_back({p[0], p[1], p[2]});
  for (const auto &map : mesh->vmaps) {
    nlohmann::json values = nlohmann::json::array();
    for (std::uint32_t point : map.points()) {
      const float *v = map.get(point);
      // An entry carries its point index before the three offsets, since a map need not hold a
      // value for every point.
      values.push_back({point, v[0], v[1], v[2]});
    }
    vmaps.push_back({{"type", "MORF"}, {"name", map.name()}, {"dim", 3}, {"values", values}});
  }
  // The displacement's state is null, so the scene holds no saved block and the slots have to come
  // from the import. The frame range of 0 to 8000 is 266 seconds at 30 frames a second, longer
  // than both the take and the 240-second track.
  nlohmann::json scene = {
      {"fps", 30},
      {"frames", {0, 8000}},
      {"items",
       {{{"name", "Mixer"},
         {"mesh", {{"points", points}, {"polygons", nlohmann::json::array()}, {"vmaps", vmaps}}},
         {"displacement", {{"server", "Kova"}, {"state", nullptr}}}}}}};
  fs::path path = scratch("face.json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before its path is handed out.
  std::ofstream(path) << scene.dump();
  return path.string();
}

// A take as the app writes it: 60 fps timecodes, smooth curves with sensor noise.
std::string takeFile() {
  // The fixed seed gives the same noise on each call, so the import, its load anchor and the keyed
  // frame all work from the same take.
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0.0, 0.002);
  fs::path path = scratch("take.csv");
  std::ofstream out(path);
  out << "Timecode,BlendShapeCount";
  for (int c = 0; c < kChannels; ++c)
    out << "," << morphName(c);
  out << "\n";
  char line[64];
  for (int r = 0; r < kRows; ++r) {
    // Row 3999 gives second 66 and frame 39, written as 01:01:06:39.000.
    int frame = r % 60, second = r / 60;
    std::snprintf(line, sizeof line, "01:%02d:%02d:%02d.000,%d", second / 60, second % 60, frame,
                  kChannels);
    out << line;
    // Each channel is a sine of its own speed, from 0.5 radians a second for the first to 5.6 for
    // the last, so the columns do not repeat one another. The curve itself stays within 0.05 and
    // 0.95; the clamp holds the noise inside 0 to 1.
    for (int c = 0; c < kChannels; ++c)
      out << ","
          << std::clamp(0.5 + 0.45 * std::sin(r / 60.0 * (0.5 + 0.1 * c)) + noise(random), 0.0,
                        1.0);
    out << "\n";
  }
  return path.string();
}

std::string trackFile() {
  fs::path path = scratch("track.tsv");
  std::ofstream out(path);
  const char *shapes[] = {"A", "B", "C", "D", "E", "F", "G", "H", "X"};
  // The last pass is included, so 2,001 lines bound 2,000 intervals. The second term makes the
  // spacing uneven, but the times still rise: most steps are 0.124 seconds, and where c % 5 falls
  // back to 0 the step is 0.104.
  for (int c = 0; c <= kCues; ++c)
    out << c * 0.12 + (c % 5) * 0.004 << "\t" << shapes[c % 9] << "\n";
  return path.string();
}

// The letters stand in the same order as in trackFile and must cover its shapes: A goes to morph00
// and X, the ninth, to morph08.
std::string shapeMap() {
  fs::path path = scratch("shapes.json");
  nlohmann::json map;
  for (int s = 0; s < 9; ++s)
    map[std::string(1, "ABCDEFGHX"[s])] = morphName(s);
  std::ofstream(path) << map.dump();
  return path.string();
}

simhost::PanelSessionOptions sessionOptions() {
  return {faceScene(), KOVA_PLUGIN_PATH, "", false, ""};
}

// The session, the scene and the take are made before the loop, so the time is that of
// importCapture alone, including its reading of the take. The iterations share one session, with
// replace set, and the counters come from the last one's summary.
void captureImport(benchmark::State &state) {
  simhost::PanelSession session(sessionOptions());
  simhost::CaptureImportOptions options;
  options.takePath = takeFile();
  options.replace = true;
  simhost::ImportSummary summary;
  for (auto _ : state)
    summary = simhost::importCapture(session, options);
  state.counters["keys"] = double(summary.keys);
  state.counters["samples"] = double(summary.samples);
}

// The same arrangement as captureImport, with the cue track and the shape map as input.
void lipsyncImport(benchmark::State &state) {
  simhost::PanelSession session(sessionOptions());
  simhost::LipsyncImportOptions options;
  options.trackPath = trackFile();
  options.mapPath = shapeMap();
  options.replace = true;
  simhost::ImportSummary summary;
  for (auto _ : state)
    summary = simhost::importLipsync(session, options);
  state.counters["keys"] = double(summary.keys);
}

// The anchor of both: the plug-in loading the block the import made.
void loadImportedBlock(benchmark::State &state, bool capture) {
  // The import runs once, untimed, and the block is saved from the session afterwards. The loop
  // then restores that same block into the same session, which leaves the load as the timed work.
  simhost::PanelSession session(sessionOptions());
  if (capture) {
    simhost::CaptureImportOptions options;
    options.takePath = takeFile();
    simhost::importCapture(session, options);
  } else {
    simhost::LipsyncImportOptions options;
    options.trackPath = trackFile();
    options.mapPath = shapeMap();
    simhost::importLipsync(session, options);
  }
  nlohmann::json block = session.savedState();
  for (auto _ : state)
    session.restoreState(block);
}

// 52 slots on the take's fitted envelopes, or on four-key envelopes.
void frameOf52Slots(benchmark::State &state, bool fromTake) {
  MixerScene scene(morphMesh(1000, kChannels, Coverage::Dense));
  InstancePlan plan;
  // The take is read in both variants, but outside the timed loop, so the anchor's frames do not
  // pay for it.
  simhost::CaptureTake take = simhost::readCaptureTake(takeFile(), {});
  std::size_t keys = 0;
  for (int c = 0; c < kChannels; ++c) {
    SlotPlan slot;
    slot.morph = morphName(c);
    const auto &channel = take.channels[std::size_t(c)];
    nlohmann::json envelope = envelopeThrough({{0.0, 0.0}, {20.0, 0.5}, {45.0, 1.0}, {66.0, 0.2}});
    if (fromTake) {
      // The keys are replaced while the rest of the envelope stays as envelopeThrough made it. The
      // fit answers indices of the samples to keep, so a key's time and value are those of an
      // actual row.
      envelope["keys"] = nlohmann::json::array();
      for (std::size_t i : simhost::fitLinearSpline(channel.times, channel.values, 0.005))
        envelope["keys"].push_back(
            {{"time", channel.times[i]}, {"value", channel.values[i]}, {"shape", "linear"}});
    }
    keys += envelope["keys"].size();
    slot.keyEnvelope = envelope;
    plan.slots.push_back(slot);
  }
  scene.load(instanceState(plan));
  int frame = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(simhost::deformFrame(scene.host(), scene.applied(), frame));
    // The frame moves on so that successive evaluations fall at different times, and wraps after
    // 1999. At 30 frames a second, 2,000 frames are 66.7 seconds, the length of the take.
    frame = (frame + 1) % 2000;
  }
  state.counters["keys"] = double(keys);
}

BENCHMARK(captureImport)
    ->Name("performances/capture_4000_rows_52_channels")
    ->Unit(benchmark::kMillisecond);
// The word after the function is a label that Name() replaces; the last argument is the one passed
// on, here choosing the take over the cue track.
BENCHMARK_CAPTURE(loadImportedBlock, capture, true)
    ->Name("performances/capture_block_load_anchor")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(lipsyncImport)->Name("performances/lipsync_2000_cues")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadImportedBlock, lipsync, false)
    ->Name("performances/lipsync_block_load_anchor")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frameOf52Slots, keyed, true)
    ->Name("performances/frame_52_slots_keyed_from_take")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameOf52Slots, anchor, false)
    ->Name("performances/frame_52_slots_4_keys_anchor")
    ->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace bench
