#include "serve/item_tracks.h"

#include <algorithm>
#include <stdexcept>
#include <string>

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
    for (std::size_t i = 0; i < 3; ++i)
      local[i] = (world[0] - origin[0]) * right[i] + (world[1] - origin[1]) * up[i] +
                 (world[2] - origin[2]) * forward[i] + pivot[i];
    return local;
  }
};

// The affine map from the item's own coordinates into the deformed object's
// at one time, rows of a 3 x 4 matrix: the images of the item's axes and of
// its origin, each taken through the same conversion as a position.
void appendPlacement(json &placements, const Item &item, const ObjectFrame &frame, double time) {
  Matrix4 world = worldTransform(motionChainAt(item, time));
  Vec3d origin = frame.toObject(world.transformPoint({0, 0, 0}));
  Vec3d axes[3];
  for (int axis = 0; axis < 3; ++axis) {
    Vec3d unit{};
    unit[axis] = 1;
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

json track(const Scene &scene, const Item &item, const std::vector<ObjectFrame> &frames,
           double fps) {
  json positions = json::array();
  json scales = json::array();
  json placements = json::array();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    double time = double(scene.firstFrame + (long long)i) / fps;
    for (double value : frames[i].toObject(itemParamAt(item, LWIP_W_POSITION, time)))
      positions.push_back(value);
    scales.push_back(itemParamAt(item, LWIP_SCALING, time)[0]);
    if (item.mesh)
      appendPlacement(placements, item, frames[i], time);
  }
  json answer = {{"id", scene.idOf(item)},
                 {"name", validUtf8(item.name)},
                 {"null", item.mesh == nullptr},
                 {"positions", std::move(positions)},
                 {"scaleX", std::move(scales)}};
  if (item.mesh)
    answer["placements"] = std::move(placements);
  return answer;
}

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
  std::vector<ObjectFrame> frames;
  for (long long i = 0; i < frameCount && objects > 1; ++i)
    frames.emplace_back(deformed, double(scene.firstFrame + i) / fps);
  json items = json::array();
  for (const auto &object : scene.items(ItemKind::Object))
    if (object.get() != &deformed)
      items.push_back(track(scene, *object, frames, fps));
  return {{"first", scene.firstFrame},
          {"last", scene.lastFrame},
          {"fps", fps},
          {"items", std::move(items)}};
}

} // namespace simhost
