// What the page marks in the scene from the instance's saved block: which
// items are effectors, and at which times each mixer slot is keyed. Read from
// the block because that is all a host can see of an instance; the block's
// layout is the plug-in's scene block (docs/scenes.md, STATE).
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace simhost {

struct PanelRecord;

struct InstanceMarks {
  // The effectors' items, in the instance's list order (an item may repeat).
  std::vector<std::uint32_t> effectorItems;
  // For each slot of the mixer list, in list order: the times in seconds of
  // its keyframe envelope's keys (none without a keyframe envelope).
  std::vector<std::vector<double>> slotKeyTimes;
};

// Walks the block by its item counts. A block cut short, or with an item of
// an unexpected kind, gives what was read before that point.
InstanceMarks readInstanceMarks(const nlohmann::json &block);

// The marks as the page takes them: {"effectors": [item ids], "slotKeys":
// [frames]}, the keys being those of the slot whose row is current in the
// main panel's mixer list (none without the panel or a current row). Only
// the keyframe envelope: a driven key's keys lie on its driver's values, not
// on the timeline.
nlohmann::json pageMarks(const InstanceMarks &marks, const PanelRecord *mainPanel, double fps);

} // namespace simhost
