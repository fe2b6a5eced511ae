/*
 * Checks a selection kept as a list of nodes that point at mixer slots without owning them. The
 * fixture supplies two separate tagged slot lists and an empty selection head, and the tests read
 * the selection back as the tags of its targets in selection order. Adding, toggling and range
 * selection change only the selection's own nodes; the slot lists must stay as they were.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "host_release_recorder.h"
#include "model/selection_node.h"
#include "tagged_list.h"

namespace {

using Tags = std::vector<int>;

// The cast holds because the targets in these tests are slots from makeTaggedList, whose value is
// the tag.
Tags selectedTags(SelectionNode *selection) {
  Tags tags;
  for (SelectionNode *node = selection->nextSelection(); node; node = node->nextSelection())
    tags.push_back(static_cast<int>(static_cast<MixerSlot *>(node->target())->value()));
  return tags;
}

class Selection : public HostReleaseTest {
protected:
  // A test that deletes the selection itself must set the pointer to null, which makes the delete
  // here do nothing.
  void TearDown() override {
    delete selection;
    delete list;
    delete other;
    HostReleaseTest::TearDown();
  }
  MixerSlot *list = makeTaggedList({1, 2, 3, 4, 5});
  MixerSlot *other = makeTaggedList({7, 8});
  SelectionNode *selection = new SelectionNode;
  // Positions start at 1, so element(2) is the slot tagged 2.
  MixerSlot *element(int position) { return taggedAt(list, position); }
};

TEST_F(Selection, AddFindAndCount) {
  EXPECT_EQ(selection->target(), nullptr);
  EXPECT_EQ(selection->add(nullptr), nullptr);
  selection->add(element(2));
  SelectionNode *fourth = selection->add(element(4));
  // add() does not look for an existing entry, so the same target can be selected twice.
  selection->add(element(2));
  EXPECT_EQ(selectedTags(selection), (Tags{2, 4, 2}));
  EXPECT_EQ(selection->count(), 3);
  EXPECT_EQ(fourth->count(), 3);
  EXPECT_EQ(selection->find(element(4)), fourth);
  // The match lies before the starting node, so the search covers the list from its beginning and
  // returns the first of the two entries for slot 2.
  EXPECT_EQ(fourth->find(element(2)), selection->nextSelection());
  EXPECT_EQ(selection->find(element(1)), nullptr);
  EXPECT_EQ(selection->find(nullptr), nullptr);
  EXPECT_EQ(SelectionNode::count(nullptr), 0);
  EXPECT_EQ(SelectionNode::count(selection), 3);
}

TEST_F(Selection, ToggleTwiceRestoresTheSelection) {
  selection->add(element(1));
  selection->add(element(3));
  selection->toggle(element(2));
  EXPECT_EQ(selectedTags(selection), (Tags{1, 3, 2}));
  selection->toggle(element(2));
  EXPECT_EQ(selectedTags(selection), (Tags{1, 3}));
  // Switching 1 off and on again does not restore its old place: {1, 3} becomes {3}, then {3, 1}.
  selection->toggle(element(1));
  selection->toggle(element(1));
  EXPECT_EQ(selectedTags(selection), (Tags{3, 1}));
  selection->toggle(nullptr);
  EXPECT_EQ(selection->count(), 2);
}

TEST_F(Selection, RemoveAndClearNeverTouchTheTargetsOrTheHead) {
  selection->add(element(1));
  selection->add(element(2));
  selection->remove(selection->find(element(1)));
  selection->remove(nullptr);
  // The head is not an entry, so removing it is ignored, just like null.
  selection->remove(selection);
  EXPECT_EQ(selectedTags(selection), (Tags{2}));
  selection->add(element(3));
  // Clearing from an entry still empties the whole list and returns the head, which survives.
  EXPECT_EQ(selection->nextSelection()->clear(), selection);
  EXPECT_EQ(selection->count(), 0);
  selection->add(element(5));
  delete selection;
  selection = nullptr;
  // Destroying a target would have recorded its envelope handle, so an empty record shows that the
  // selection left the slots alone.
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(readForwards(list), (Tags{1, 2, 3, 4, 5}));
}

struct RangeCase {
  int from;
  int to;
  Tags expected;
};

void PrintTo(const RangeCase &range, std::ostream *out) {
  *out << "range " << range.from << " to " << range.to;
}

class SelectionRange : public Selection, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SelectionRange, SelectsBothEndsAndWhatLiesBetween) {
  const RangeCase &range = GetParam();
  // Slot 5 is selected beforehand. It is missing from results such as {2, 3, 4}, which shows that
  // a range replaces the earlier selection.
  selection->add(element(5));
  selection->selectRange(element(range.from), element(range.to));
  EXPECT_EQ(selectedTags(selection), range.expected);
}

// The order of the ends does not matter: 4 to 2 gives the same list-ordered {2, 3, 4} as 2 to 4.
INSTANTIATE_TEST_SUITE_P(Ends, SelectionRange,
                         ::testing::Values(RangeCase{2, 4, {2, 3, 4}}, RangeCase{4, 2, {2, 3, 4}},
                                           RangeCase{3, 3, {3}}, RangeCase{5, 1, {1, 2, 3, 4, 5}}));

TEST_F(Selection, RangeWithAMissingEndOrAcrossListsChangesNothing) {
  selection->add(element(5));
  selection->selectRange(element(1), nullptr);
  selection->selectRange(nullptr, element(1));
  // No walk along one list reaches an end in the other, so the earlier selection of 5 must
  // survive.
  selection->selectRange(element(2), taggedAt(other, 1));
  selection->selectRange(taggedAt(other, 2), element(2));
  EXPECT_EQ(selectedTags(selection), (Tags{5}));
}

} // namespace
