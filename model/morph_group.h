// Several mixer slots under one name, acting as one slider of the mixer list.
// The members live in the group's own slot list; the instance's mixer list
// holds one reference slot whose morph name equals the group's name ("G:..."),
// which supplies the group's value, envelopes, driver and mask.
//
// A group owns its member list (head and chain) and its name. A group that
// never had a member has no member list and behaves as an empty group.
// Fields are private; readers are named like the field. List operations
// (append, count, findGroup) are called on the group list's head.
#pragma once

#include "model/list_node.h"
#include "model/mixer_slot.h"
#include "model/text_string.h"

class MorphGroup : public ListNode {
public:
  MorphGroup();
  ~MorphGroup() override;

  // Head of the member list, or null when the group has never had a member.
  MixerSlot *slots() const;
  // Members, 0 when there is no member list.
  int memberCount() const;

  // Always stored with the "G:" prefix, which the caller supplies.
  const TextString &name() const;
  // The name's text; "" when empty.
  const char *nameText() const;
  void setName(const char *text);

  // Takes ownership of slot and appends it after the last member, creating the
  // member list on first use. A slot still linked in a list is unlinked first.
  void addSlot(MixerSlot *slot);
  // Moves first and every slot after it in its list into the group, in order.
  void addSlotsFrom(MixerSlot *first);

  MorphGroup *nextGroup() const;

  // From this node on, the first group whose name is longer than one character
  // and equals text byte for byte; null when none does.
  MorphGroup *findGroup(const char *text);
  // Appends a default group after the last node.
  MorphGroup *append();
  // Groups of the list, head excluded; callable on any node.
  int count() const;

private:
  MixerSlot *slots_;
  TextString name_;
};
