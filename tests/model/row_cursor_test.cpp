// Row lookups that walk on from the last one: the node found is always the
// one a walk from the head finds, across every kind of change to the lists.
#include <gtest/gtest.h>

#include <functional>

#include "host_release_recorder.h"
#include "model/row_cursor.h"
#include "tagged_list.h"

namespace {

class RowCursorTest : public HostReleaseTest {};

int tagAt(RowCursor &rows, ListNode *head, int steps) {
  auto *slot = static_cast<MixerSlot *>(rows.after(head, steps));
  return slot ? int(slot->value()) : 0;
}

TEST_F(RowCursorTest, ReadsRowAfterRowBackwardsAndPastTheEnd) {
  MixerSlot *head = makeTaggedList({1, 2, 3, 4, 5});
  RowCursor rows;
  for (int steps = 1; steps <= 5; ++steps)
    EXPECT_EQ(tagAt(rows, head, steps), steps);
  EXPECT_EQ(tagAt(rows, head, 6), 0);
  EXPECT_EQ(tagAt(rows, head, 2), 2); // back: from the head again
  EXPECT_EQ(tagAt(rows, head, 2), 2);
  EXPECT_EQ(rows.after(head, 0), head);
  EXPECT_EQ(rows.after(head, -1), nullptr);
  EXPECT_EQ(rows.after(nullptr, 1), nullptr);
  delete head;
}

// After each change the cursor, left on row 3, must find what a walk finds.
TEST_F(RowCursorTest, EveryChangeToAListIsSeen) {
  using Change = std::function<void(MixerSlot * head)>;
  const std::pair<const char *, Change> changes[] = {
      {"insert before the row", [](MixerSlot *h) { h->insertAfter(new MixerSlot); }},
      {"unlink before the row", [](MixerSlot *h) { taggedAt(h, 1)->unlinkAndDelete(); }},
      {"delete the row's node", [](MixerSlot *h) { taggedAt(h, 3)->unlinkAndDelete(); }},
      {"swap across the row", [](MixerSlot *h) { taggedAt(h, 1)->swapWith(taggedAt(h, 4)); }},
      {"cut the list short",
       [](MixerSlot *h) {
         ListNode *rest = taggedAt(h, 2)->nextNode();
         taggedAt(h, 2)->setNext(nullptr);
         rest->unlink();
         delete rest;
       }},
  };
  for (const auto &[what, change] : changes) {
    MixerSlot *head = makeTaggedList({1, 2, 3, 4, 5});
    RowCursor rows;
    ASSERT_EQ(tagAt(rows, head, 3), 3) << what;
    change(head);
    for (int steps = 3; steps <= 5; ++steps) {
      auto *walked = static_cast<MixerSlot *>(head->nextNode(steps));
      EXPECT_EQ(tagAt(rows, head, steps), walked ? int(walked->value()) : 0)
          << what << ", " << steps << " steps";
    }
    delete head;
  }
}

// A list deleted and another made (its head perhaps at the same address)
// is not read through the old list's nodes.
TEST_F(RowCursorTest, ANewListIsWalkedFromItsHead) {
  RowCursor rows;
  MixerSlot *first = makeTaggedList({1, 2, 3});
  EXPECT_EQ(tagAt(rows, first, 2), 2);
  delete first;
  MixerSlot *second = makeTaggedList({7, 8, 9});
  EXPECT_EQ(tagAt(rows, second, 3), 9);
  MixerSlot *other = makeTaggedList({4});
  EXPECT_EQ(tagAt(rows, other, 1), 4);
  EXPECT_EQ(tagAt(rows, second, 3), 9);
  delete second;
  delete other;
}

} // namespace
