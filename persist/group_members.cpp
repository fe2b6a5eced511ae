// Members of a group are read or copied into a temporary list first, then moved into the group.
#include "persist/group_members.h"

#include "model/mixer_slot.h"
#include "model/morph_group.h"

// The first member makes the group's list; the rest are linked after the
// last one directly, so a long list moves in linear time.
void moveIntoGroup(MorphGroup *group, MixerSlot *temporaryHead) {
  if (!group || !temporaryHead)
    return;
  MixerSlot *slot = temporaryHead->nextSlot();
  if (slot) {
    MixerSlot *following = slot->nextSlot();
    group->addSlot(slot);
    MixerSlot *last = slot;
    while (following) {
      slot = following;
      following = slot->nextSlot();
      slot->unlink();
      last->insertAfter(slot);
      last = slot;
    }
  }
  temporaryHead->setNext(nullptr);
  delete temporaryHead;
}
