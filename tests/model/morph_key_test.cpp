/*
 * Checks the keys of a morph list through the model's own calls. A list is a head followed by
 * keys; the head is an ordinary default key that stays in front and is left out of what the tests
 * read back. The list tests build keys with keysAt or append, call one operation, then compare
 * frames, links or counts, and finish by deleting the head. Several start the operation from a key
 * in the middle, since it must act on the list as a whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/morph_key.h"

namespace {

// Starts at the key after the head, so a head alone gives an empty vector. The head must not be
// null.
std::vector<double> framesAfterHead(MorphKey *head) {
  std::vector<double> frames;
  for (MorphKey *key = head->nextKey(); key; key = key->nextKey())
    frames.push_back(key->frame());
  return frames;
}

// Keys stand in the order given, unsorted, and the caller deletes the returned head.
MorphKey *keysAt(const std::vector<double> &frames) {
  MorphKey *head = new MorphKey;
  for (double frame : frames)
    head->append()->setFrame(frame);
  return head;
}

TEST(MorphKey, Defaults) {
  MorphKey key;
  EXPECT_EQ(key.value(), 1.0);
  EXPECT_EQ(key.tcb().x, 0.0);
  EXPECT_EQ(key.tcb().y, 0.0);
  EXPECT_EQ(key.tcb().z, 0.0);
  EXPECT_STREQ(key.morphName(), "");
  EXPECT_EQ(key.frame(), -100000.0);
  EXPECT_EQ(key.interpolation(), Interpolation::CatmullRom);
}

TEST(MorphKey, TcbIsClampedPerComponent) {
  MorphKey key;
  // One component above the range, one below and one inside: 1.5 becomes 1, -2 becomes -1, 0.25
  // stays.
  key.setTcb(1.5, -2.0, 0.25);
  EXPECT_EQ(key.tcb().x, 1.0);
  EXPECT_EQ(key.tcb().y, -1.0);
  EXPECT_EQ(key.tcb().z, 0.25);
}

TEST(MorphKey, GroupReferenceNames) {
  struct Case {
    const char *name;
    bool groupRef;
  };
  for (const Case &c : {Case{"G:legs", true}, Case{"G:", true}, Case{"G", false},
                        Case{"g:legs", false}, Case{"", false}, Case{"xG:legs", false}}) {
    MorphKey key;
    key.setMorphName(c.name);
    EXPECT_EQ(key.isGroupRef(), c.groupRef) << c.name;
  }
}

TEST(MorphKey, SortByFrameKeepsTheHeadFirst) {
  MorphKey *head = keysAt({30, 10, 20});
  MorphKey *middle = head->nextKey()->nextKey();
  // Called on the key at 10, yet the key at 30 before it has to move as well.
  middle->sortByFrame();
  EXPECT_EQ(framesAfterHead(head), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(head->prevNode(), nullptr);
  EXPECT_EQ(head->frame(), -100000.0);

  MorphKey *first = head->nextKey();
  MorphKey *second = first->nextKey();
  // Sorting a sorted list must leave the same nodes in place, so pointers are compared here, not
  // frames.
  head->sortByFrame();
  EXPECT_EQ(head->nextKey(), first);
  EXPECT_EQ(first->nextKey(), second);
  EXPECT_EQ(second->nextKey()->prevNode(), second);
  delete head;
}

TEST(MorphKey, SortByFrameOrdersLongerListsAndEqualFrames) {
  MorphKey *head = keysAt({5, -3, 5, 40, 0, -3, 12});
  head->sortByFrame();
  EXPECT_EQ(framesAfterHead(head), (std::vector<double>{-3, -3, 0, 5, 5, 12, 40}));
  std::vector<double> backwards;
  // Follows the prev links, which a sort could leave wrong while the next links read correctly.
  for (ListNode *node = head->lastNode(); node != head; node = node->prevNode())
    backwards.insert(backwards.begin(), static_cast<MorphKey *>(node)->frame());
  EXPECT_EQ(backwards, framesAfterHead(head));
  delete head;
}

// A key below the head's frame (from a file, say) must not move the head.
TEST(MorphKey, SortByFrameWithAKeyBelowTheHeadFrame) {
  MorphKey *head = keysAt({10, -250000, 5});
  head->sortByFrame();
  EXPECT_EQ(head->prevNode(), nullptr);
  EXPECT_EQ(framesAfterHead(head), (std::vector<double>{-250000, 5, 10}));
  delete head;
}

TEST(MorphKey, ShiftFramesMovesEveryNodeWithTheHead) {
  MorphKey *head = keysAt({0, 10});
  // Called on the first key, but the head moves too: -100000 + 5 = -99995.
  head->nextKey()->shiftFrames(5.0);
  EXPECT_EQ(framesAfterHead(head), (std::vector<double>{5, 15}));
  EXPECT_EQ(head->frame(), -99995.0);
  delete head;
}

TEST(MorphKey, CloneKeyCopiesTheSequenceFields) {
  MorphKey *head = new MorphKey;
  MorphKey source;
  source.setFrame(12.5);
  source.setInterpolation(Interpolation::Tcb);
  source.setMorphName("smile");
  source.setValue(0.75);
  source.setTcb(0.5, -0.25, 1.0);

  // A key already in the list shows that the clone goes to the end.
  head->append();
  MorphKey *copy = head->cloneKey(&source);
  EXPECT_EQ(head->lastNode(), copy);
  EXPECT_EQ(copy->frame(), 12.5);
  EXPECT_EQ(copy->interpolation(), Interpolation::Tcb);
  EXPECT_STREQ(copy->morphName(), "smile");
  // Different pointers: the copy holds its own name and does not share the source's.
  EXPECT_NE(copy->morphName(), source.morphName());
  EXPECT_EQ(copy->value(), 0.75);
  EXPECT_EQ(copy->tcb().x, 0.5);
  EXPECT_EQ(copy->tcb().y, -0.25);
  EXPECT_EQ(copy->tcb().z, 1.0);

  // A null source adds nothing, so the count stays at 2: the appended key and the clone.
  EXPECT_EQ(head->cloneKey(nullptr), nullptr);
  EXPECT_EQ(head->count(), 2);
  delete head;
}

TEST(MorphKey, CountFromHeadOrAnyKey) {
  MorphKey *head = new MorphKey;
  EXPECT_EQ(head->count(), 0);
  head->append();
  MorphKey *second = head->append();
  head->append();
  EXPECT_EQ(head->count(), 3);
  EXPECT_EQ(second->count(), 3);
  delete head;
}

} // namespace
