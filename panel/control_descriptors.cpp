// Descriptors of the panel controls, as the host's addControl takes them.
#include "panel/control_descriptors.h"

#include "host/services.h"

LWPanControlDesc areaDesc(int width, int height) {
  LWPanControlDesc desc{};
  // The descriptor is a union whose members each begin with the type, so the type and the sizes
  // are written through the same member.
  desc.area.type = LWT_AREA;
  desc.area.width = width;
  desc.area.height = height;
  return desc;
}

LWPanControlDesc choiceDesc(const char **items, int layout) {
  LWPanControlDesc desc{};
  desc.choice.type = LWT_CHOICE;
  // Only the pointer is stored, so the caller's array must outlive the host's use of it.
  desc.choice.items = items;
  desc.choice.vertical = layout;
  return desc;
}

LWPanControlDesc rangeDesc(int width, int min, int max) {
  LWPanControlDesc desc{};
  desc.range.type = LWT_RANGE;
  desc.range.width = width;
  desc.range.min = min;
  desc.range.max = max;
  return desc;
}

LWPanControlDesc typeDesc(LWType type) {
  LWPanControlDesc desc{};
  desc.type = type;
  // For controls that need nothing beyond their type.
  return desc;
}

LWPanControlDesc listDesc(int (*count)(void *), char *(*cell)(void *, int, int),
                          int (*width)(void *, int)) {
  LWPanControlDesc desc{};
  desc.multiList.type = LWT_MLIST;
  desc.multiList.width = 230;
  desc.multiList.visItems = 8;
  // The callbacks are only stored here; the host calls them later to fill the table, so they must
  // stay valid while the control exists.
  desc.multiList.countFn = count;
  desc.multiList.nameFn = cell;
  desc.multiList.colWidth = width;
  return desc;
}

LWPanControlDesc itemDesc(int itemType, int width) {
  LWPanControlDesc desc{};
  desc.lwitem.type = LWT_LWITEM;
  // The host's global function is read at the time of the call, so g_host must be filled in before
  // this runs. The cast is needed because the field is a plain data pointer.
  desc.lwitem.global = reinterpret_cast<void *>(g_host.global);
  desc.lwitem.itemType = itemType;
  desc.lwitem.width = width;
  return desc;
}
