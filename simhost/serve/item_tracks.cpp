// Where the scene's other objects are over the whole frame range.
#include "serve/item_tracks.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/host_services.h"
#include "panels/valid_utf8.h"
#include "scene/item_motion.h"
#include "scene/scene.h"

namespace simhost {

namespace {

using nlohmann::json;

// How the deformed object takes a world point into its own coordinates at
// one time, as the plug-in converts an effector's position: through the
// world axes in item coordinates, so an object scaled to zero maps every
// point to its pivot.
struct ObjectFrame {
  Vec3d right, up, forward, origin, pivot;

  ObjectFrame(const Item &object, double time) {
    std::vector<LocalMotion> chain = motionChainAt(object, time);
    right = itemParam(LWIP_W_RIGHT, chain);
    up = itemParam(LWIP_W_UP, chain);
    forward = itemParam(LWIP_W_FORWARD, chain);
    origin = itemParam(LWIP_W_POSITION, chain);
    pivot = itemParam(LWIP_PIVOT, chain);
  }

  Vec3d toObject(const Vec3d &world) const {
    Vec3d local{};
    // The offset from the origin is weighted by the three axes, then the pivot is added. With unit
    // axes, origin (1,0,0) and pivot (0,2,0), the world point (3,0,0) becomes (2,2,0).
    for (std::size_t i = 0; i < 3; ++i)
      local[i] = (world[0] - origin[0]) * right[i] + (world[1] - origin[1]) * up[i] +
                 (world[2] - origin[2]) * forward[i] + pivot[i];
    return local;
  }
};

// The world transforms of the items at one time, each found once: a child
// composes its parent's, so a chain of parents costs one step per item, not
// one walk to the root per item. Composed in the order worldTransform uses.
class WorldTransforms {
public:
  explicit WorldTransforms(double time) : time_(time) {}

  // The item's parent's world transform: where its own position is placed.
  Matrix4 parentOf(const Item &item) { return item.parent ? of(*item.parent) : Matrix4{}; }

private:
  // As far up as a parenting chain is followed (as the scene's own walk).
  static constexpr int maxLinks = 1024;

  const Matrix4 &of(const Item &item) {
    std::vector<const Item *> unknown;
    const Item *link = &item;
    for (; link && !known_.count(link) && unknown.size() < maxLinks; link = link->parent)
      unknown.push_back(link);
    Matrix4 world = link && known_.count(link) ? known_.at(link) : Matrix4{};
    for (auto up = unknown.rbegin(); up != unknown.rend(); ++up) {
      world = world * localTransform(localMotionAt(**up, time_));
      known_.emplace(*up, world);
    }
    return known_.at(&item);
  }

  double time_;
  std::unordered_map<const Item *, Matrix4> known_;
};

// The affine map from an item's own coordinates into the deformed object's
// at one time, rows of a 3 x 4 matrix: the images of the item's axes and of
// its origin, each taken through the same conversion as a position.
void appendPlacement(std::vector<double> &placements, const Matrix4 &world,
                     const ObjectFrame &frame) {
  Vec3d origin = frame.toObject(world.transformPoint({0, 0, 0}));
  Vec3d axes[3];
  for (int axis = 0; axis < 3; ++axis) {
    Vec3d unit{};
    unit[std::size_t(axis)] = 1;
    Vec3d image = frame.toObject(world.transformPoint(unit));
    for (std::size_t row = 0; row < 3; ++row)
      axes[axis][row] = image[row] - origin[row];
  }
  for (std::size_t row = 0; row < 3; ++row) {
    for (const Vec3d &axis : axes)
      placements.push_back(axis[row]);
    placements.push_back(origin[row]);
  }
}

struct Track {
  const Item *item;
  std::vector<double> positions, scales, placements;
};

} // namespace

json itemTracks(const Scene &scene, const Item &deformed) {
  double fps = scene.framesPerSecond > 0 ? scene.framesPerSecond : 30.0;
  long long frameCount = std::max(0LL, (long long)scene.lastFrame - scene.firstFrame + 1);
  std::size_t objects = scene.items(ItemKind::Object).size();
  if (objects > 1 && std::size_t(frameCount) > maxTrackSamples / (objects - 1))
    throw std::length_error(std::to_string(objects - 1) + " objects over " +
                            std::to_string(frameCount) +
                            " frames are too many to show: the limit is " +
                            std::to_string(maxTrackSamples) + " positions");
  std::vector<Track> tracks;
  for (const auto &object : scene.items(ItemKind::Object))
    if (object.get() != &deformed)
      tracks.push_back({object.get(), {}, {}, {}});
  for (long long i = 0; i < frameCount && !tracks.empty(); ++i) {
    double time = double(scene.firstFrame + i) / fps;
    ObjectFrame frame(deformed, time);
    WorldTransforms worlds(time);
    for (Track &track : tracks) {
      LocalMotion own = localMotionAt(*track.item, time);
      Matrix4 parent = worlds.parentOf(*track.item);
      for (double value : frame.toObject(parent.transformPoint(own.position)))
        track.positions.push_back(value);
      track.scales.push_back(own.scale[0]);
      if (track.item->mesh)
        appendPlacement(track.placements, parent * localTransform(own), frame);
    }
  }
  json items = json::array();
  for (Track &track : tracks) {
    json item = {{"id", scene.idOf(*track.item)},
                 {"name", validUtf8(track.item->name)},
                 {"null", track.item->mesh == nullptr},
                 {"positions", std::move(track.positions)},
                 {"scaleX", std::move(track.scales)}};
    if (track.item->mesh)
      item["placements"] = std::move(track.placements);
    items.push_back(std::move(item));
  }
  return {{"first", scene.firstFrame},
          {"last", scene.lastFrame},
          {"fps", fps},
          {"items", std::move(items)}};
}

} // namespace simhost
