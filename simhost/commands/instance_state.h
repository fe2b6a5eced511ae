// Moving an instance's saved block between the scene file and the plug-in.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host.h"

namespace simhost {

// Has the instance load the block (a STATE array). Throws std::runtime_error
// naming `where` when the block is not an array of state items.
void loadInstanceState(const AppliedDisplacement &applied, const nlohmann::json &state,
                       const std::string &where);

// The block the instance saves now.
nlohmann::json saveInstanceState(const AppliedDisplacement &applied);

// The same in the host's ASCII encoding, for LightWave scenes. The load
// throws std::runtime_error "<where>, line N: <problem>" (N counted from
// firstLine) when the block's structure is broken; the save throws when the
// instance writes what a scene file cannot carry.
void loadInstanceAsciiState(const AppliedDisplacement &applied,
                            const std::vector<std::string> &lines, std::size_t firstLine,
                            const std::string &where);
std::string saveInstanceAsciiState(const AppliedDisplacement &applied, const std::string &where);

// Tells the instance that items were renumbered: pairs of (old, new) ids.
void renumberInstanceItems(const AppliedDisplacement &applied,
                           const std::vector<std::pair<std::uint32_t, std::uint32_t>> &changes);

} // namespace simhost
