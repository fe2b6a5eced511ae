// Scene items: objects (with a mesh, or none for a null), bones, lights and
// cameras, each with its nine motion channels in its own channel group.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "scene/channels.h"
#include "scene/mesh.h"

namespace simhost {

enum class ItemKind : std::uint32_t { Object = 1, Light = 2, Camera = 3, Bone = 4 };

const char *itemKindName(ItemKind kind);

// Motion channel order: Position.X/Y/Z, Rotation.H/P/B, Scale.X/Y/Z.
constexpr int motionChannelCount = 9;
extern const std::array<const char *, motionChannelCount> motionChannelNames;

struct Item {
  ItemKind kind = ItemKind::Object;
  std::string name;
  Item *parent = nullptr;
  Item *target = nullptr; // heading and pitch aim at it when set
  std::array<double, 3> pivot{};
  ChannelGroup *group = nullptr;
  std::array<Channel *, motionChannelCount> channels{};
  std::shared_ptr<Mesh> mesh; // objects only; none for a null
};

} // namespace simhost
