// What an instance's saved block says about its mix as a whole: the morphs
// it can move points by, and what in it makes the displacement depend on
// the point, so that no set of per-frame morph weights can reproduce it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace simhost {

struct MixOutline {
  // The morph names the mix reads, in order of first use: the mixer list
  // (a group's slot in its place by its members), then the sequence keys.
  // Texts that name no map of the object ("<base>") are among them.
  std::vector<std::string> morphNames;
  // One line per feature that weighs the displacement point by point:
  // "mixer slot 2 (\"smile\") has a mask texture".
  std::vector<std::string> pointDependence;
};

// itemName names an effector's item from its id. A block cut short gives
// what was read before the cut.
MixOutline outlineMix(const nlohmann::json &block,
                      const std::function<std::string(std::uint32_t)> &itemName);

} // namespace simhost
