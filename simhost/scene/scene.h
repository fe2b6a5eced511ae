// The in-memory scene the simulated host serves to the plug-in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/channels.h"
#include "scene/item.h"

namespace simhost {

using ItemId = std::uint32_t;

class Scene {
public:
  Scene();

  // Adds an item after the others of its kind; its channel group is created
  // under the top level (or under its object's group for a bone).
  Item &addItem(ItemKind kind, const std::string &name, Item *parent = nullptr);
  // Sets the item's parent; a bone's channel group moves under its parent's.
  // Refuses (answers false) a parent that would make a loop.
  bool setParent(Item &item, Item *parent);
  // Removes the item; answers the identifier changes the removal causes:
  // (removed, 0) first, then (old, new) for each later item of its kind.
  std::vector<std::pair<ItemId, ItemId>> removeItem(Item &item);

  // Identifier: kind in the top four bits, index among its kind below.
  ItemId idOf(const Item &item) const;
  // The item an identifier names, or null when there is none.
  Item *find(ItemId id) const;
  Item *findByName(const std::string &name) const;

  const std::vector<std::unique_ptr<Item>> &items(ItemKind kind) const;
  // Every item in scene order: objects, lights, cameras, bones.
  std::vector<Item *> allItems() const;

  ChannelGroup &rootGroup() { return root_; }
  const ChannelGroup &rootGroup() const { return root_; }

  double framesPerSecond = 30.0;
  int firstFrame = 0;
  int lastFrame = 60;

private:
  std::vector<std::unique_ptr<Item>> &list(ItemKind kind);

  ChannelGroup root_;
  std::vector<std::unique_ptr<Item>> objects_, lights_, cameras_, bones_;
};

} // namespace simhost
