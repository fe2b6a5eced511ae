// One frame of a mixer whose slots stand for groups of two members, against
// the same number of plain slots on the same maps: what a group costs beyond
// its members, and how a frame grows with the number of groups.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame_timing.h"
#include "mixer_scene.h"
#include "morph_mesh.h"
#include "plugin/frame_loop.h"
#include "state_items.h"

namespace bench {

namespace {

constexpr int groupMapCount = 16;
constexpr int membersPerGroup = 2;

// A slot holding one value at every frame, on map number index (of 16).
SlotPlan steadySlot(const std::string &morph, int index) {
  SlotPlan slot;
  slot.morph = morph;
  slot.keyEnvelope = envelopeThrough({{0.0, 0.2 + 0.01 * (index % 50)}});
  return slot;
}

std::string groupName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "G:g%04d", index);
  return name;
}

// members / 2 groups of two members, the mixer list one slot for each.
InstancePlan groupedPlan(int members) {
  InstancePlan plan;
  for (int g = 0; g < members / membersPerGroup; ++g) {
    GroupPlan group{groupName(g), {}};
    for (int m = 0; m < membersPerGroup; ++m) {
      int index = g * membersPerGroup + m;
      group.members.push_back(steadySlot(morphName(index % groupMapCount), index));
    }
    plan.groups.push_back(group);
    plan.slots.push_back(steadySlot(group.name, g));
  }
  return plan;
}

InstancePlan plainPlan(int slots) {
  InstancePlan plan;
  for (int s = 0; s < slots; ++s)
    plan.slots.push_back(steadySlot(morphName(s % groupMapCount), s));
  return plan;
}

void mixerFrame(benchmark::State &state, bool grouped, int members, std::size_t points) {
  MixerScene scene(morphMesh(points, groupMapCount, Coverage::Dense));
  scene.load(instanceState(grouped ? groupedPlan(members) : plainPlan(members)));
  timeFrames(state, scene, 1, 60);
  state.counters["members"] = members;
  state.counters["ns_per_point_member"] =
      benchmark::Counter(double(points) * members, benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void registerPair(int members, std::size_t points) {
  std::string size = std::to_string(members) + "/" + std::to_string(points);
  benchmark::RegisterBenchmark(("groups/members/" + size).c_str(), mixerFrame, true, members,
                               points)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("groups/plainSlots/" + size).c_str(), mixerFrame, false, members,
                               points)
      ->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] const bool registered = [] {
  registerPair(200, 100000);
  for (int members : {250, 500, 1000, 2000, 4000})
    registerPair(members, 441);
  return true;
}();

} // namespace

} // namespace bench
