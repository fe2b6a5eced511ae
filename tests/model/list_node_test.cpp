/*
 * Checks the doubly linked list beneath the model's types, mostly on MixerSlot lists from
 * makeTaggedList, where the head carries no tag and elements are counted from 1. Changes to the
 * links are read back in both directions, because a broken back link would not show when reading
 * forwards. Deletion is watched through HostReleaseTest: the element tagged n holds envelope n, so
 * destroying it adds "E<n>" to the released list. A test owns the head it made, and deleting that
 * head takes the linked elements with it.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "host_release_recorder.h"
#include "model/selection_node.h"
#include "tagged_list.h"

namespace {

using Tags = std::vector<int>;
using Released = std::vector<std::string>;

class ListNodeTest : public HostReleaseTest {};

TEST_F(ListNodeTest, InsertAfterLinksBothWaysAndIgnoresNull) {
  MixerSlot *head = makeTaggedList({1, 3});
  MixerSlot *two = new MixerSlot;
  two->setValue(2);
  // The new slot goes between 1 and 3, so the back link of 3 has to change as well as the next
  // link of 1.
  taggedAt(head, 1)->insertAfter(two);
  head->insertAfter(nullptr);
  EXPECT_EQ(readForwards(head), (Tags{1, 2, 3}));
  EXPECT_EQ(readBackwards(head), (Tags{1, 2, 3}));
  EXPECT_EQ(head->prevNode(), nullptr);
  delete head;
}

TEST_F(ListNodeTest, StepsForwardAndBack) {
  MixerSlot *head = makeTaggedList({1, 2, 3});
  // A step count below 1 acts as one step: 0 and -4 both land on the first element.
  EXPECT_EQ(head->nextNode(0), head->nextNode(1));
  EXPECT_EQ(head->nextNode(-4), taggedAt(head, 1));
  EXPECT_EQ(head->nextNode(3), taggedAt(head, 3));
  // Only three elements follow the head, so five steps run off the end and give null, not the last
  // element.
  EXPECT_EQ(head->nextNode(5), nullptr);
  ListNode *last = taggedAt(head, 3);
  EXPECT_EQ(last->prevNode(0), last->prevNode(1));
  // Going backwards, the head counts as a node: from element 3 the steps are 2, 1, head.
  EXPECT_EQ(last->prevNode(3), head);
  EXPECT_EQ(last->prevNode(9), nullptr);
  EXPECT_EQ(head->lastNode(), last);
  EXPECT_EQ(last->firstNode(), head);
  EXPECT_EQ(last->lastNode(), last);
  delete head;
}

// Two positions to swap, counted from 1 after the head, and the tags the list must read
// afterwards.
struct SwapCase {
  int a;
  int b;
  Tags expected;
};

// GoogleTest finds this by argument lookup and uses it to print the parameter in place of its raw
// bytes.
void PrintTo(const SwapCase &swap, std::ostream *out) {
  *out << "swap " << swap.a << " with " << swap.b;
}

class ListNodeSwap : public ::testing::TestWithParam<SwapCase> {};

TEST_P(ListNodeSwap, ListReadsTheSameBothWays) {
  const SwapCase &swap = GetParam();
  MixerSlot *head = makeTaggedList({1, 2, 3, 4});
  taggedAt(head, swap.a)->swapWith(taggedAt(head, swap.b));
  EXPECT_EQ(readForwards(head), swap.expected);
  EXPECT_EQ(readBackwards(head), swap.expected);
  // This suite does not use the recording fixture, so the made-up envelope handles are taken out
  // before the slots die and nothing is handed to a host.
  for (int position = 1; position <= 4; ++position)
    taggedAt(head, position)->setEnvelope(nullptr, SlotSource::Keyframes);
  delete head;
}

// Neighbours are swapped in both orders, since their links point at each other; 1 with 4 covers
// the first and last elements, and 3 with 3 must change nothing.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ListNodeSwap,
    ::testing::Values(SwapCase{1, 2, {2, 1, 3, 4}}, SwapCase{2, 1, {2, 1, 3, 4}},
                      SwapCase{3, 4, {1, 2, 4, 3}}, SwapCase{4, 3, {1, 2, 4, 3}},
                      SwapCase{1, 4, {4, 2, 3, 1}}, SwapCase{4, 1, {4, 2, 3, 1}},
                      SwapCase{2, 4, {1, 4, 3, 2}}, SwapCase{3, 3, {1, 2, 3, 4}}));

// The owner of a list holds its head; a head moved into the list would lose
// the elements before it.
TEST_F(ListNodeTest, SwapNeverMovesTheHead) {
  MixerSlot *head = makeTaggedList({1, 2});
  head->swapWith(taggedAt(head, 2));
  taggedAt(head, 1)->swapWith(head);
  taggedAt(head, 1)->swapWith(nullptr);
  EXPECT_EQ(head->prevNode(), nullptr);
  EXPECT_EQ(readForwards(head), (Tags{1, 2}));
  EXPECT_EQ(readBackwards(head), (Tags{1, 2}));
  delete head;
}

TEST_F(ListNodeTest, DeletingTheHeadDeletesEveryElementInOrder) {
  delete makeTaggedList({1, 2, 3});
  EXPECT_EQ(released, (Released{"E1", "E2", "E3"}));
}

// With a million nodes, a destructor that deleted its successor recursively would need a stack
// frame for each and overflow the stack.
TEST(ListNode, DeletingAVeryLongListDoesNotRecurse) {
  SelectionNode *head = new SelectionNode;
  ListNode *tail = head;
  for (int i = 0; i < 1000000; ++i) {
    ListNode *node = new SelectionNode;
    // Inserting after a remembered tail keeps the build linear, with no walk from the head for
    // each node.
    tail->insertAfter(node);
    tail = node;
  }
  ASSERT_EQ(head->countAfter(), 1000000);
  delete head;
}

TEST_F(ListNodeTest, UnlinkAndDeleteTakesOutOnlyThatElement) {
  MixerSlot *head = makeTaggedList({1, 2, 3});
  taggedAt(head, 2)->unlinkAndDelete();
  EXPECT_EQ(released, (Released{"E2"}));
  EXPECT_EQ(readForwards(head), (Tags{1, 3}));
  EXPECT_EQ(readBackwards(head), (Tags{1, 3}));
  ListNode::unlinkAndDelete(nullptr);
  EXPECT_EQ(ListNode::unlink(nullptr), nullptr);
  delete head;
  // E2 was released by its own removal; the head's deletion then adds E1 and E3, and E2 does not
  // come again.
  EXPECT_EQ(released, (Released{"E2", "E1", "E3"}));
}

TEST_F(ListNodeTest, UnlinkLeavesTheNodeAloneAndTheListJoined) {
  MixerSlot *head = makeTaggedList({1, 2, 3});
  // The unlinked node now belongs to the caller, which is why the test deletes both it and the
  // head.
  ListNode *last = taggedAt(head, 3)->unlink();
  EXPECT_EQ(last->prevNode(), nullptr);
  EXPECT_EQ(last->nextNode(), nullptr);
  EXPECT_EQ(readBackwards(head), (Tags{1, 2}));
  delete last;
  delete head;
}

TEST_F(ListNodeTest, SetNextCutsTheChainOff) {
  MixerSlot *head = makeTaggedList({1, 2});
  ListNode *chain = head->nextNode();
  // setNext drops the chain without deleting it. Deleting the head then releases nothing, and the
  // chain needs a delete of its own.
  head->setNext(nullptr);
  delete head;
  EXPECT_TRUE(released.empty());
  delete chain;
  EXPECT_EQ(released, (Released{"E1", "E2"}));
}

TEST_F(ListNodeTest, CountsExcludeTheHeadFromAnyNode) {
  MixerSlot *empty = makeTaggedList({});
  EXPECT_EQ(empty->countAfter(), 0);
  EXPECT_EQ(empty->countInList(), 0);
  delete empty;

  MixerSlot *head = makeTaggedList({1, 2, 3});
  EXPECT_EQ(head->countAfter(), 3);
  EXPECT_EQ(taggedAt(head, 2)->countAfter(), 1);
  // From element 2, countAfter sees only element 3, while countInList gives the whole list's 3
  // from whichever node is asked.
  EXPECT_EQ(taggedAt(head, 2)->countInList(), 3);
  EXPECT_EQ(taggedAt(head, 3)->countInList(), 3);
  delete head;
}

TEST_F(ListNodeTest, AppendNodeGoesAfterTheLastFromAnyNode) {
  MixerSlot *head = makeTaggedList({1, 2});
  MixerSlot *three = new MixerSlot;
  three->setValue(3);
  taggedAt(head, 1)->appendNode(three);
  EXPECT_EQ(readBackwards(head), (Tags{1, 2, 3}));
  delete head;
}

} // namespace
