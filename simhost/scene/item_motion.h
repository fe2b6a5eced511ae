// An item's motion at a time, from its channels, parents and target.
#pragma once

#include <vector>

#include "scene/item.h"
#include "scene/motion.h"

namespace simhost {

// The item's local motion and its ancestors', the item first. With a target, heading and pitch
// aim at the target's world position instead of following their channels.
std::vector<LocalMotion> motionChainAt(const Item &item, double time);

// What the item info's param reports for the item at the time.
Vec3d itemParamAt(const Item &item, int lwipParam, double time);

} // namespace simhost
