// The items an instance uses (effectors and slot drivers), as the host asks for them, and
// forgetting one the host deletes.
#include "host/callbacks.h"

#include <cassert>

#include "model/mixer_instance.h"
#include "panel/effectors_tab.h"

namespace {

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

// Where the pairs move the item, by the numbering before the call: the first
// pair naming it decides, so a chain (A to B, then B to C) moves a reference
// to A only to B. False when no pair names it.
bool movedTo(const LWItemID *pairs, LWItemID item, LWItemID &to) {
  if (!item)
    return false;
  for (const LWItemID *pair = pairs; pair[0]; pair += 2)
    if (pair[0] == item) {
      to = pair[1];
      return true;
    }
  return false;
}

// A deleted driver item takes its channel with it; the stored names stay so
// the user can see and choose the driver again.
void moveSlotDrivers(MixerSlot *head, const LWItemID *pairs) {
  for (MixerSlot *slot = head ? head->nextSlot() : nullptr; slot; slot = slot->nextSlot()) {
    LWItemID to = LWITEM_NULL;
    if (!movedTo(pairs, slot->driverItem(), to))
      continue;
    if (to)
      slot->setDriverItem(to);
    else
      slot->setDriver(nullptr, LWITEM_NULL);
  }
}

// An effector whose item was deleted goes too, and with it the selection
// when it was the selected one.
void moveEffectors(MixerInstance *instance, const LWItemID *pairs) {
  Effector *effector = instance->effectors ? instance->effectors->nextEffector() : nullptr;
  while (effector) {
    Effector *following = effector->nextEffector();
    LWItemID to = LWITEM_NULL;
    if (movedTo(pairs, effector->item(), to)) {
      if (to) {
        effector->setItem(to);
      } else {
        if (instance->currentEffector == effector)
          instance->currentEffector = nullptr;
        effector->unlinkAndDelete();
      }
    }
    effector = following;
  }
}

void moveItems(MixerInstance *instance, const LWItemID *pairs) {
  LWItemID to = LWITEM_NULL;
  if (movedTo(pairs, instance->objectItem, to))
    instance->objectItem = to;
  moveEffectors(instance, pairs);
  moveSlotDrivers(instance->slots, pairs);
  // A pasted copy must not bring back a driver that has gone.
  moveSlotDrivers(instance->slotClipboard, pairs);
  for (MorphGroup *group = instance->groups ? instance->groups->nextGroup() : nullptr; group;
       group = group->nextGroup())
    moveSlotDrivers(group->slots(), pairs);
}

} // namespace

const LWItemID *kovaUseItems(LWInstance handle) {
  auto *instance = static_cast<MixerInstance *>(handle);
  if (!instance)
    return nullptr;
  int room = (instance->effectors ? instance->effectors->count() : 0) +
             countSlotDrivers(instance->slots) + 2;
  for (MorphGroup *group = instance->groups ? instance->groups->nextGroup() : nullptr; group;
       group = group->nextGroup())
    room += countSlotDrivers(group->slots());
  instance->usedItems.reset(new LWItemID[room]);
  LWItemID *usedItems = instance->usedItems.get();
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
  assert(count < room && "the list has room for every item counted and its terminator");
  usedItems[count] = LWITEM_NULL;
  return usedItems;
}

void kovaChangeID(LWInstance handle, const LWItemID *pairs) {
  auto *instance = static_cast<MixerInstance *>(handle);
  if (!instance || !pairs)
    return;
  moveItems(instance, pairs);
  // An open panel must not mark or edit an effector that has gone.
  if (instance->panel)
    showCurrentEffector(instance);
}
