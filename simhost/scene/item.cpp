// Scene items, and the names of their kinds.
#include "scene/item.h"

namespace simhost {

const std::array<const char *, motionChannelCount> motionChannelNames = {
    "Position.X", "Position.Y", "Position.Z", "Rotation.H", "Rotation.P",
    "Rotation.B", "Scale.X",    "Scale.Y",    "Scale.Z"};

const char *itemKindName(ItemKind kind) {
  switch (kind) {
  case ItemKind::Object:
    return "object";
  case ItemKind::Light:
    return "light";
  case ItemKind::Camera:
    return "camera";
  case ItemKind::Bone:
    return "bone";
  }
  // Reached only for a value outside the enum, such as one cast from a number, so the result is
  // never null; as a literal it needs no freeing.
  return "item";
}

} // namespace simhost
