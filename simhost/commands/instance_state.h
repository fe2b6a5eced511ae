// Moving an instance's saved block between the scene file and the plug-in.
#pragma once

#include <nlohmann/json.hpp>

#include "host.h"

namespace simhost {

// Has the instance load the block (a STATE array). Throws std::runtime_error
// naming `where` when the block is not an array of state items.
void loadInstanceState(const AppliedDisplacement &applied, const nlohmann::json &state,
                       const std::string &where);

// The block the instance saves now.
nlohmann::json saveInstanceState(const AppliedDisplacement &applied);

} // namespace simhost
