// An item's motion at a time, from its channels, parents and target.
#include "scene/item_motion.h"

#include "host/host_services.h"

namespace simhost {

namespace {

// Targets may aim at each other; past this depth a target is ignored so
// that such a loop ends.
constexpr int maxTargetDepth = 8;

// The nine channel slots hold position in 0-2, rotation in 3-5 and scale in 6-8. An empty slot
// gives 0, or 1 for scale, so that a missing channel does not flatten the item. The pivot rotation
// stays at zero.
LocalMotion channelMotion(const Item &item, double time) {
  LocalMotion motion;
  for (int i = 0; i < 3; ++i) {
    auto axis = std::size_t(i);
    motion.position[axis] = item.channels[axis] ? item.channels[axis]->evaluate(time) : 0.0;
    motion.rotation[axis] = item.channels[axis + 3] ? item.channels[axis + 3]->evaluate(time) : 0.0;
    motion.scale[axis] = item.channels[axis + 6] ? item.channels[axis + 6]->evaluate(time) : 1.0;
  }
  motion.pivot = item.pivot;
  return motion;
}

std::vector<LocalMotion> chainAt(const Item &item, double time, int depth);

LocalMotion motionAt(const Item &item, double time, int depth) {
  LocalMotion motion = channelMotion(item, time);
  // At depth 8 the item keeps its channel rotation, which ends the recursion through motionAt and
  // chainAt.
  if (item.target && item.target != &item && depth < maxTargetDepth) {
    std::vector<LocalMotion> chain = chainAt(item, time, depth + 1);
    // chainAt has computed this item again one level deeper, aiming included; the aim starts from
    // the plain channel motion instead.
    chain.front() = motion;
    Vec3d targetWorld = itemParam(LWIP_W_POSITION, chainAt(*item.target, time, depth + 1));
    Vec3d aim = aimAtWorldPoint(chain, targetWorld);
    // Only heading and pitch are replaced; bank still follows its channel.
    motion.rotation[0] = aim[0];
    motion.rotation[1] = aim[1];
  }
  return motion;
}

std::vector<LocalMotion> chainAt(const Item &item, double time, int depth) {
  std::vector<LocalMotion> chain;
  int guard = 0;
  // The bound of 1024 links ends the walk even if the parents form a loop.
  for (const Item *link = &item; link && guard < 1024; link = link->parent, ++guard)
    chain.push_back(motionAt(*link, time, depth));
  return chain;
}

} // namespace

LocalMotion localMotionAt(const Item &item, double time) {
  return motionAt(item, time, 0);
}

std::vector<LocalMotion> motionChainAt(const Item &item, double time) {
  return chainAt(item, time, 0);
}

Vec3d itemParamAt(const Item &item, int lwipParam, double time) {
  return itemParam(lwipParam, motionChainAt(item, time));
}

} // namespace simhost
