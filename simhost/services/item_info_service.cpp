// The item info service: the scene's items, their motion and their channel groups.
#include "host.h"
#include "scene/item_motion.h"
#include "services/handles.h"
#include "services/service_tables.h"

namespace simhost {

namespace {

// Null when no host is current. idOf and itemOf test for that; nextOfKind does not, so its callers
// must have found a scene already.
Scene *scene() {
  Host *host = Host::current();
  return host ? &host->scene() : nullptr;
}

Item *itemOf(LWItemID id) {
  return scene() ? scene()->find(fromItemId(id)) : nullptr;
}

// A null item gives LWITEM_NULL, so parent and target can pass on an item's links without testing
// them.
LWItemID idOf(const Item *item) {
  return item && scene() ? toItemId(scene()->idOf(*item)) : LWITEM_NULL;
}

ItemKind kindOf(LWItemType type) {
  switch (type) {
  case LWI_LIGHT:
    return ItemKind::Light;
  case LWI_CAMERA:
    return ItemKind::Camera;
  case LWI_BONE:
    return ItemKind::Bone;
  // Bad types do not end up as objects, because first refuses them before it calls this.
  default:
    return ItemKind::Object;
  }
}

LWItemType typeOf(ItemKind kind) {
  switch (kind) {
  case ItemKind::Light:
    return LWI_LIGHT;
  case ItemKind::Camera:
    return LWI_CAMERA;
  case ItemKind::Bone:
    return LWI_BONE;
  default:
    return LWI_OBJECT;
  }
}

// Bones are listed per object; other kinds ignore the parent argument.
bool listedUnder(const Item &item, const Item *object) {
  // A null object lets bones of every object through.
  return item.kind != ItemKind::Bone || !object || item.parent == object;
}

// Answers the first match at or after `from` in the kind's list, or LWITEM_NULL at its end.
LWItemID nextOfKind(ItemKind kind, std::size_t from, const Item *object) {
  const auto &items = scene()->items(kind);
  for (std::size_t i = from; i < items.size(); ++i)
    if (listedUnder(*items[i], object))
      return idOf(items[i].get());
  return LWITEM_NULL;
}

LWItemID first(LWItemType type, LWItemID parent) {
  if (!scene() || type < LWI_OBJECT || type > LWI_BONE)
    return LWITEM_NULL;
  Item *object = itemOf(parent);
  // Without this test a parent that is not in the scene would become a null object, and the bones
  // of all objects would be listed.
  if (type == LWI_BONE && parent && !object)
    return LWITEM_NULL;
  return nextOfKind(kindOf(type), 0, object);
}

LWItemID next(LWItemID id) {
  Item *item = itemOf(id);
  if (!item)
    return LWITEM_NULL;
  // The low 28 bits of an identifier are the item's index within its kind: when they hold 2, the
  // search goes on from 3.
  std::size_t index = fromItemId(id) & 0x0FFFFFFFu;
  // A walk over bones stays within the object of the bone it has reached.
  const Item *object = item->kind == ItemKind::Bone ? item->parent : nullptr;
  return nextOfKind(item->kind, index + 1, object);
}

LWItemID parent(LWItemID id) {
  Item *item = itemOf(id);
  return item ? idOf(item->parent) : LWITEM_NULL;
}

LWItemID target(LWItemID id) {
  Item *item = itemOf(id);
  return item ? idOf(item->target) : LWITEM_NULL;
}

LWItemType type(LWItemID id) {
  Item *item = itemOf(id);
  // An unknown item has type -1, which is none of the LWI_ types.
  return item ? typeOf(item->kind) : -1;
}

// The text belongs to the item, so the pointer is good only while the item lives and keeps its
// name.
const char *name(LWItemID id) {
  Item *item = itemOf(id);
  return item ? item->name.c_str() : nullptr;
}

void param(LWItemID id, LWItemParam which, LWTime time, LWDVector vector) {
  if (!vector)
    return;
  // Cleared before the look-up, so an unknown item reads as zeros and not as what the caller's
  // array held.
  vector[0] = vector[1] = vector[2] = 0.0;
  Item *item = itemOf(id);
  if (!item)
    return;
  Vec3d value = itemParamAt(*item, which, time);
  for (int i = 0; i < 3; ++i)
    vector[i] = value[std::size_t(i)];
}

LWChanGroupID chanGroup(LWItemID id) {
  Item *item = itemOf(id);
  return item ? toHandle(item->group) : nullptr;
}

// A target drives heading and pitch; bank stays keyframed.
void controller(LWItemID id, LWItemParam which, int codes[3]) {
  if (!codes)
    return;
  // Keyframes are the answer for an unknown item too, and for parameters other than rotation.
  codes[0] = codes[1] = codes[2] = LWMOTCTL_KEYFRAMES;
  Item *item = itemOf(id);
  if (item && which == LWIP_ROTATION && item->target)
    codes[0] = codes[1] = LWMOTCTL_TARGETING;
}

LWItemInfo table = {.first = first,
                    .next = next,
                    .parent = parent,
                    .target = target,
                    .type = type,
                    .name = name,
                    .param = param,
                    .chanGroup = chanGroup,
                    .controller = controller};

} // namespace

LWItemInfo *itemInfoService() {
  return &table;
}

} // namespace simhost
