// The in-memory scene the simulated host serves to the plug-in.
#include "scene/scene.h"

#include <algorithm>
#include <stdexcept>

namespace simhost {

namespace {

// A kind value of 2 with index 3 gives the identifier 0x20000003.
constexpr ItemId kindShift = 28;
constexpr ItemId indexMask = (ItemId(1) << kindShift) - 1;

// In channel order: position and rotation start at 0, scale at 1.
constexpr std::array<double, motionChannelCount> defaultChannelValues = {0, 0, 0, 0, 0, 0, 1, 1, 1};

} // namespace

Scene::Scene() : root_("", nullptr) {}

std::vector<std::unique_ptr<Item>> &Scene::list(ItemKind kind) {
  switch (kind) {
  case ItemKind::Object:
    return objects_;
  case ItemKind::Light:
    return lights_;
  case ItemKind::Camera:
    return cameras_;
  case ItemKind::Bone:
    return bones_;
  }
  throw std::logic_error("unknown item kind");
}

const std::vector<std::unique_ptr<Item>> &Scene::items(ItemKind kind) const {
  // list() changes nothing itself, so the cast only saves a second switch; callers still get a
  // const list.
  return const_cast<Scene *>(this)->list(kind);
}

Item &Scene::addItem(ItemKind kind, const std::string &name, Item *parent) {
  auto item = std::make_unique<Item>();
  item->kind = kind;
  item->name = name;
  item->parent = parent;
  // Only a bone whose parent has a group is nested; any other item gets its group at the top
  // level, even when it has a parent.
  ChannelGroup &owner =
      (kind == ItemKind::Bone && parent && parent->group) ? *parent->group : root_;
  item->group = &owner.addGroup(name);
  for (int i = 0; i < motionChannelCount; ++i) {
    Channel &channel = item->group->addChannel(motionChannelNames[std::size_t(i)]);
    channel.constant = defaultChannelValues[std::size_t(i)];
    // The item keeps plain pointers to its channels, while the channel group holds them.
    item->channels[std::size_t(i)] = &channel;
  }
  auto &items = list(kind);
  // The list owns items through unique_ptr, so references and parent pointers to an item stay
  // valid when the list grows.
  items.push_back(std::move(item));
  return *items.back();
}

bool Scene::setParent(Item &item, Item *parent) {
  // The walk starts at the new parent itself, so making an item its own parent is refused too. A
  // null parent passes.
  for (const Item *link = parent; link; link = link->parent)
    if (link == &item)
      return false;
  item.parent = parent;
  if (item.kind != ItemKind::Bone || !item.group)
    return true;
  ChannelGroup *from = item.group->parent;
  ChannelGroup *to = parent && parent->group ? parent->group : &root_;
  // Past this point the two groups differ, so adding to one list below cannot invalidate the
  // iterator into the other.
  if (from == to || !from)
    return true;
  auto it = std::find_if(from->children.begin(), from->children.end(),
                         [&](const auto &g) { return g.get() == item.group; });
  if (it != from->children.end()) {
    // Ownership moves first, then the emptied slot is erased; the group keeps its address, so
    // item.group stays valid.
    to->children.push_back(std::move(*it));
    from->children.erase(it);
    item.group->parent = to;
  }
  return true;
}

std::vector<std::pair<ItemId, ItemId>> Scene::removeItem(Item &item) {
  auto &items = list(item.kind);
  auto it =
      std::find_if(items.begin(), items.end(), [&](const auto &p) { return p.get() == &item; });
  if (it == items.end())
    return {};
  std::vector<std::pair<ItemId, ItemId>> changes;
  // Identifiers come from list positions, so the changes must be collected before the erase.
  // Removing index 1 of three gives (id 1, 0) and then (id 2, id 1).
  changes.emplace_back(idOf(item), 0);
  for (auto later = it + 1; later != items.end(); ++later)
    changes.emplace_back(idOf(**later), idOf(**later) - 1);

  // Children pass to the removed item's parent and targets on it are cleared while the item still
  // exists.
  for (Item *other : allItems()) {
    if (other->parent == &item)
      other->parent = item.parent;
    if (other->target == &item)
      other->target = nullptr;
  }
  if (item.group && item.group->parent)
    item.group->parent->removeGroup(item.group);
  items.erase(it);
  return changes;
}

ItemId Scene::idOf(const Item &item) const {
  const auto &items = this->items(item.kind);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == &item)
      return (ItemId(item.kind) << kindShift) | ItemId(i);
  // 0 means the item is not in the scene; find() answers null for it, as its kind bits are 0.
  return 0;
}

// An identifier names a position, so after a removal an old one may find a different item; holders
// must apply the changes removeItem answers.
Item *Scene::find(ItemId id) const {
  ItemId kind = id >> kindShift;
  if (kind < 1 || kind > 4)
    return nullptr;
  const auto &items = this->items(ItemKind(kind));
  ItemId index = id & indexMask;
  return index < items.size() ? items[index].get() : nullptr;
}

Item *Scene::findByName(const std::string &name) const {
  // Among items of the same name the first in scene order wins.
  for (Item *item : allItems())
    if (item->name == name)
      return item;
  return nullptr;
}

std::vector<Item *> Scene::allItems() const {
  std::vector<Item *> all;
  for (ItemKind kind : {ItemKind::Object, ItemKind::Light, ItemKind::Camera, ItemKind::Bone})
    for (const auto &item : items(kind))
      all.push_back(item.get());
  return all;
}

} // namespace simhost
