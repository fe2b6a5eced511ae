// The instance block the benchmarks load, written as STATE items in the
// order the plug-in reads them: header, sequence, effectors, slots, groups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bench {

struct KeyPlan {
  double frame = 0.0;
  std::string morph;
  int interpolation = 5;
};

struct EffectorPlan {
  std::uint32_t item = 0;
  double easeIn = 0.0;
  double easeOut = 0.0;
  double falloff = 0.5;
  double intensity = 1.0;
};

// A slot keyed over time (keyframes), or driven by a channel of an item.
struct SlotPlan {
  std::string morph;
  nlohmann::json keyEnvelope;    // null: none
  nlohmann::json drivenEnvelope; // null: none
  std::uint32_t driverItem = 0;
  std::string driverGroup;
  std::string driverChannel;
};

// A group's name ("G:" and more) and its members; a slot of that morph name
// stands for it.
struct GroupPlan {
  std::string name;
  std::vector<SlotPlan> members;
};

struct InstancePlan {
  int interpolation = 5;
  std::vector<KeyPlan> keys;
  std::vector<EffectorPlan> effectors;
  std::vector<SlotPlan> slots;
  std::vector<GroupPlan> groups;
};

// An envelope through (time, value) pairs with TCB keys.
nlohmann::json envelopeThrough(const std::vector<std::pair<double, double>> &keys);

// The whole block, ready for loadInstanceState.
nlohmann::json instanceState(const InstancePlan &plan);

} // namespace bench
