// Several mixer slots under one name, acting as one slider of the mixer list.
#include "model/morph_group.h"

// The member list is made by the first addSlot, so until then slots_ is null and memberCount
// answers 0 without a list to walk.
MorphGroup::MorphGroup() : slots_(nullptr) {}

// Deleting the member head deletes the members chained after it; the base destructor then deletes
// the groups that follow this one.
MorphGroup::~MorphGroup() {
  delete slots_;
}

MixerSlot *MorphGroup::slots() const {
  return slots_;
}

int MorphGroup::memberCount() const {
  return slots_ ? slots_->count() : 0;
}

const TextString &MorphGroup::name() const {
  return name_;
}

const char *MorphGroup::nameText() const {
  const char *text = name_.c_str();
  return text ? text : "";
}

void MorphGroup::setName(const char *text) {
  name_ = text;
}

void MorphGroup::addSlot(MixerSlot *slot) {
  if (!slot || slot == slots_)
    return;
  // Must come before the append, since a slot can be in one list only. A slot already in this
  // group just moves to the end.
  slot->unlink();
  if (!slots_)
    slots_ = new MixerSlot;
  slots_->appendNode(slot);
}

// Members moved from the group's own list would come round again without end.
void MorphGroup::addSlotsFrom(MixerSlot *first) {
  if (!first || (slots_ && first->firstNode() == slots_))
    return;
  MixerSlot *slot = first;
  while (slot) {
    // Read before addSlot, which unlinks the slot and clears its next pointer; read afterwards,
    // the walk would end or go astray.
    MixerSlot *following = slot->nextSlot();
    addSlot(slot);
    slot = following;
  }
}

MorphGroup *MorphGroup::nextGroup() const {
  return static_cast<MorphGroup *>(nextNode());
}

MorphGroup *MorphGroup::findGroup(const char *text) {
  if (!text)
    return nullptr;
  // The search tests this node's own name too, so a head takes part like any other group.
  for (MorphGroup *group = this; group; group = group->nextGroup())
    if (group->name_.length() > 1 && group->name_.equals(text))
      return group;
  return nullptr;
}

MorphGroup *MorphGroup::append() {
  MorphGroup *group = new MorphGroup;
  appendNode(group);
  return group;
}

int MorphGroup::count() const {
  return countInList();
}
