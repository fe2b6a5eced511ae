/*
 * Checks how a MorphGroup takes over mixer slots and how groups are found by name. A slot has one
 * owner at a time: adding it to a group takes it out of the list it was in, so the old list and
 * the group can be deleted independently. The helpers turn lists into morph names, which lets a
 * test compare both sides of a move. The slots in the plain suite hold no host handles; the last
 * test adds some and records their release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_release_recorder.h"
#include "model/morph_group.h"

namespace {

using Names = std::vector<std::string>;

Names memberNames(const MorphGroup &group) {
  Names names;
  // A group has no list head until its first member arrives, so the null check comes before the
  // walk.
  if (group.slots())
    for (MixerSlot *slot = group.slots()->nextSlot(); slot; slot = slot->nextSlot())
      names.push_back(slot->morphName());
  return names;
}

Names slotNames(MixerSlot *head) {
  Names names;
  for (MixerSlot *slot = head->nextSlot(); slot; slot = slot->nextSlot())
    names.push_back(slot->morphName());
  return names;
}

// Returns an unnamed head with one slot per name behind it. The caller owns the head and deletes
// it.
MixerSlot *slotList(const Names &names) {
  MixerSlot *head = new MixerSlot;
  for (const std::string &name : names)
    head->append()->setMorphName(name.c_str());
  return head;
}

TEST(MorphGroup, NewGroupHasNoMemberListAndNoName) {
  MorphGroup group;
  EXPECT_EQ(group.slots(), nullptr);
  EXPECT_EQ(group.memberCount(), 0);
  EXPECT_STREQ(group.nameText(), "");
  group.setName("G:legs");
  EXPECT_STREQ(group.nameText(), "G:legs");
}

TEST(MorphGroup, AddSlotCreatesTheListThenAppends) {
  MorphGroup group;
  MixerSlot *first = new MixerSlot;
  first->setMorphName("a");
  group.addSlot(first);
  ASSERT_NE(group.slots(), nullptr);
  // The group makes a head of its own, so the first slot added becomes the element after it and
  // not the head.
  EXPECT_EQ(group.slots()->nextSlot(), first);
  MixerSlot *second = new MixerSlot;
  second->setMorphName("b");
  group.addSlot(second);
  group.addSlot(nullptr);
  EXPECT_EQ(memberNames(group), (Names{"a", "b"}));
  EXPECT_EQ(group.memberCount(), 2);
}

TEST(MorphGroup, AddSlotTakesALinkedSlotOutOfItsListFirst) {
  MixerSlot *list = slotList({"a", "b", "c"});
  MorphGroup group;
  // Two steps from the head reach "b", a slot with neighbours on both sides that must be joined
  // again.
  group.addSlot(list->nextSlot()->nextSlot());
  EXPECT_EQ(slotNames(list), (Names{"a", "c"}));
  EXPECT_EQ(memberNames(group), (Names{"b"}));
  delete list;
}

TEST(MorphGroup, MovingThreeSlotsKeepsTheirOrder) {
  MixerSlot *list = slotList({"keep", "a", "b", "c"});
  MorphGroup group;
  // Moves the given slot and those after it: starting at "a" takes a, b and c and leaves "keep"
  // behind.
  group.addSlotsFrom(list->nextSlot()->nextSlot());
  EXPECT_EQ(slotNames(list), (Names{"keep"}));
  EXPECT_EQ(memberNames(group), (Names{"a", "b", "c"}));
  // The old list must end at "keep"; a next link left in place would lead into the group's
  // members.
  EXPECT_EQ(list->lastNode(), list->nextSlot());
  delete list;
}

TEST(MorphGroup, MovingFromATemporaryHeadLeavesItEmpty) {
  MixerSlot *temporary = slotList({"a", "b", "c"});
  MorphGroup group;
  MixerSlot *existing = new MixerSlot;
  existing->setMorphName("first");
  group.addSlot(existing);
  group.addSlotsFrom(temporary->nextSlot());
  EXPECT_EQ(temporary->countAfter(), 0);
  // Deleted before the members are read, so the names below come from slots that no longer depend
  // on the old head.
  delete temporary;
  EXPECT_EQ(memberNames(group), (Names{"first", "a", "b", "c"}));
}

TEST(MorphGroup, MovingTheGroupsOwnMembersChangesNothing) {
  MorphGroup group;
  group.addSlotsFrom(nullptr);
  MixerSlot *temporary = slotList({"a", "b"});
  group.addSlotsFrom(temporary->nextSlot());
  delete temporary;
  // Here source and target are the same list. Its slots must keep their order and must not be lost
  // or added twice.
  group.addSlotsFrom(group.slots()->nextSlot());
  EXPECT_EQ(memberNames(group), (Names{"a", "b"}));
}

TEST(MorphGroup, FindGroupMatchesTheWholeNameOnly) {
  MorphGroup *head = new MorphGroup;
  MorphGroup *leg = head->append();
  leg->setName("G:leg");
  MorphGroup *single = head->append();
  single->setName("G");
  MorphGroup *legs = head->append();
  legs->setName("G:legs");

  EXPECT_EQ(head->findGroup("G:legs"), legs);
  EXPECT_EQ(head->findGroup("G:leg"), leg);
  // A group with exactly this name is in the list, yet the lookup gives null. Case matters too,
  // and an empty or null name finds nothing.
  EXPECT_EQ(head->findGroup("G"), nullptr);
  EXPECT_EQ(head->findGroup("G:LEGS"), nullptr);
  EXPECT_EQ(head->findGroup(""), nullptr);
  EXPECT_EQ(head->findGroup(nullptr), nullptr);
  // The search runs forwards from the node it is called on, so "G:leg", which lies before this
  // one, is not found. The count covers the whole list from either node.
  EXPECT_EQ(single->findGroup("G:leg"), nullptr);
  EXPECT_EQ(head->count(), 3);
  EXPECT_EQ(single->count(), 3);
  delete head;
}

class MorphGroupRelease : public HostReleaseTest {};

TEST_F(MorphGroupRelease, DestroyingGroupsReleasesTheirMembersEnvelopes) {
  MorphGroup *head = new MorphGroup;
  // This group never gets a member list, so the deletion has to pass over a null one before it
  // reaches the next group.
  head->append();
  MorphGroup *group = head->append();
  MixerSlot *member = new MixerSlot;
  member->setEnvelope(envelopeHandle(5), SlotSource::Keyframes);
  member->setMaskTexture(textureHandle(6));
  group->addSlot(member);
  delete head;
  EXPECT_EQ(released, (std::vector<std::string>{"T6", "E5"}));
}

} // namespace
