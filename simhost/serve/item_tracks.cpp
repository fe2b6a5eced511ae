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

// A world point in the object's coordinates, as the plug-in converts an
// effector's position: through the world axes in item coordinates, so an
// object scaled to zero maps every point to its pivot.
Vec3d toObject(const Item &object, double time, const Vec3d &world) {
  std::vector<LocalMotion> chain = motionChainAt(object, time);
  Vec3d right = itemParam(LWIP_W_RIGHT, chain);
  Vec3d up = itemParam(LWIP_W_UP, chain);
  Vec3d forward = itemParam(LWIP_W_FORWARD, chain);
  Vec3d origin = itemParam(LWIP_W_POSITION, chain);
  Vec3d pivot = itemParam(LWIP_PIVOT, chain);
  Vec3d local{};
  for (std::size_t i = 0; i < 3; ++i)
    local[i] = (world[0] - origin[0]) * right[i] + (world[1] - origin[1]) * up[i] +
               (world[2] - origin[2]) * forward[i] + pivot[i];
  return local;
}

json track(const Scene &scene, const Item &item, const Item &deformed, double fps) {
  json positions = json::array();
  json scales = json::array();
  for (int frame = scene.firstFrame; frame <= scene.lastFrame; ++frame) {
    double time = frame / fps;
    Vec3d at = toObject(deformed, time, itemParamAt(item, LWIP_W_POSITION, time));
    for (double value : at)
      positions.push_back(value);
    scales.push_back(itemParamAt(item, LWIP_SCALING, time)[0]);
  }
  return {{"id", scene.idOf(item)},
          {"name", validUtf8(item.name)},
          {"null", item.mesh == nullptr},
          {"positions", std::move(positions)},
          {"scaleX", std::move(scales)}};
}

} // namespace

json itemTracks(const Scene &scene, const Item &deformed) {
  double fps = scene.framesPerSecond > 0 ? scene.framesPerSecond : 30.0;
  long long frames = std::max(0LL, (long long)scene.lastFrame - scene.firstFrame + 1);
  std::size_t objects = scene.items(ItemKind::Object).size();
  if (objects > 1 && std::size_t(frames) > maxTrackSamples / (objects - 1))
    throw std::length_error(std::to_string(objects - 1) + " objects over " +
                            std::to_string(frames) + " frames are too many to show: the limit is " +
                            std::to_string(maxTrackSamples) + " positions");
  json items = json::array();
  for (const auto &object : scene.items(ItemKind::Object))
    if (object.get() != &deformed)
      items.push_back(track(scene, *object, deformed, fps));
  return {{"first", scene.firstFrame},
          {"last", scene.lastFrame},
          {"fps", fps},
          {"items", std::move(items)}};
}

} // namespace simhost
