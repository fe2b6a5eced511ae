// The mixer the frame benchmarks run: 16 keyframed slots on the maps
// "morph00" to "morph15", four TCB keys over the first maps and two effectors
// with eased edges that cover parts of the grid.
#pragma once

#include <cstdint>

#include "state_items.h"

namespace bench {

constexpr int slotCount = 16;
constexpr int keyCount = 4;
// The keys span frames 0 to sequenceFrames.
constexpr int sequenceFrames = 60;

// left and right: the effectors' null items.
InstancePlan mixerPlan(std::uint32_t left, std::uint32_t right);

} // namespace bench
