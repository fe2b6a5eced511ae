#include "host/callbacks.h"

#include "model/mixer_instance.h"

namespace {

// The list last returned by useItems; valid until the next call.
LWItemID *usedItems = nullptr;

int countSlotDrivers(const MixerSlot *head) {
  int count = 0;
  for (MixerSlot *slot = head ? head->nextSlot() : nullptr; slot; slot = slot->nextSlot())
    if (slot->driverItem())
      ++count;
  return count;
}

void appendSlotDrivers(const MixerSlot *head, LWItemID *list, int &count) {
  for (MixerSlot *slot = head ? head->nextSlot() : nullptr; slot; slot = slot->nextSlot())
    if (slot->driverItem())
      list[count++] = slot->driverItem();
}

void renameSlotDrivers(MixerSlot *head, LWItemID from, LWItemID to) {
  for (MixerSlot *slot = head ? head->nextSlot() : nullptr; slot; slot = slot->nextSlot())
    if (slot->driverItem() == from)
      slot->setDriverItem(to);
}

void renameEffectors(Effector *head, LWItemID from, LWItemID to) {
  Effector *effector = head ? head->nextEffector() : nullptr;
  while (effector) {
    Effector *following = effector->nextEffector();
    if (effector->item() == from) {
      if (to)
        effector->setItem(to);
      else
        effector->unlinkAndDelete();
    }
    effector = following;
  }
}

void renameItem(MixerInstance *instance, LWItemID from, LWItemID to) {
  if (instance->objectItem == from)
    instance->objectItem = to;
  renameEffectors(instance->effectors, from, to);
  renameSlotDrivers(instance->slots, from, to);
  for (MorphGroup *group = instance->groups ? instance->groups->nextGroup() : nullptr; group;
       group = group->nextGroup())
    renameSlotDrivers(group->slots(), from, to);
}

} // namespace

const LWItemID *kovaUseItems(LWInstance handle) {
  delete[] usedItems;
  usedItems = nullptr;
  auto *instance = static_cast<MixerInstance *>(handle);
  if (!instance)
    return nullptr;
  int room = (instance->effectors ? instance->effectors->count() : 0) +
             countSlotDrivers(instance->slots) + 2;
  for (MorphGroup *group = instance->groups ? instance->groups->nextGroup() : nullptr; group;
       group = group->nextGroup())
    room += countSlotDrivers(group->slots());
  usedItems = new LWItemID[room];
  int count = 0;
  for (Effector *e = instance->effectors ? instance->effectors->nextEffector() : nullptr; e;
       e = e->nextEffector())
    if (e->item())
      usedItems[count++] = e->item();
  appendSlotDrivers(instance->slots, usedItems, count);
  for (MorphGroup *group = instance->groups ? instance->groups->nextGroup() : nullptr; group;
       group = group->nextGroup())
    appendSlotDrivers(group->slots(), usedItems, count);
  if (instance->objectItem)
    usedItems[count++] = instance->objectItem;
  usedItems[count] = LWITEM_NULL;
  return usedItems;
}

void kovaChangeID(LWInstance handle, const LWItemID *pairs) {
  auto *instance = static_cast<MixerInstance *>(handle);
  if (!instance || !pairs)
    return;
  for (const LWItemID *pair = pairs; pair[0]; pair += 2)
    renameItem(instance, pair[0], pair[1]);
}
