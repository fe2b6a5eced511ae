// Delete, "c" and "v" on the main panel: keys, effectors and slots leave
// their lists, the clipboards keep copies of the selection and paste them
// back, and only the key code's low eight bits count.
#include <string>
#include <vector>

#include "model/slot_envelopes.h"
#include "mixer_ui/key_commands.h"
#include "mixer_ui/mixer_block.h"
#include "model/effector.h"
#include "model/morph_group.h"
#include "panel/panel_controls.h"
#include "panel_fixture.h"
#include "services/handles.h"

namespace {

// The helpers append straight to the instance's lists, past the panel, so the tests fill the lists
// before switching to the tab that shows them.
class KeyCommands : public MainPanelTest {
protected:
  void SetUp() override {
    MainPanelTest::SetUp();
    open();
  }
  MorphKey *addKey(double frame, const char *name = "up") {
    MorphKey *key = instance->keys->append();
    key->setMorphName(name);
    key->setFrame(frame);
    return key;
  }
  MixerSlot *addSlot(const char *name, double value) {
    MixerSlot *slot = instance->slots->append();
    slot->setMorphName(name);
    slot->setValue(value);
    return slot;
  }
  // Clicks the rows in order, the later ones with Ctrl.
  void select(const char *list, std::initializer_list<int> rows) {
    // The first click is plain and starts a new selection; the Ctrl clicks add to it. The row
    // clicked last becomes the current key or slot, so the order of rows decides what Delete
    // removes.
    int held = 0;
    for (int row : rows) {
      actions.hold(held);
      actions.clickRow(control(list), row);
      held = IQ_CTRL;
    }
    // Ctrl is let go here, or it would still be held for the clicks and keys that follow.
    actions.hold(0);
  }
  std::vector<double> frames() {
    std::vector<double> found;
    // The list's head is not a key itself, so the walk starts at the one after it.
    for (MorphKey *k = instance->keys->nextKey(); k; k = k->nextKey())
      found.push_back(k->frame());
    return found;
  }
  std::vector<std::string> slotNames() {
    std::vector<std::string> found;
    for (MixerSlot *s = instance->slots->nextSlot(); s; s = s->nextSlot())
      found.push_back(s->morphName());
    return found;
  }
};

TEST_F(KeyCommands, PastedKeysFollowTheSelectedKeysFrameInOrder) {
  for (double frame : {10.0, 20.0, 40.0, 50.0})
    addKey(frame);
  actions.switchTab("sequence");
  select("Morph List", {0, 1, 2});
  actions.key('c');
  select("Morph List", {3});
  actions.key('v');
  // A copy lands at the current key's frame plus its own: with 50 selected, the copied 10, 20 and
  // 40 become 60, 70 and 90.
  EXPECT_EQ(frames(), (std::vector<double>{10, 20, 40, 50, 60, 70, 90}));
  actions.key('v');
  // The paste left 50 current, so a second one gives the same three frames again. Keys on equal
  // frames stay side by side; none replaces another.
  EXPECT_EQ(frames(), (std::vector<double>{10, 20, 40, 50, 60, 60, 70, 70, 90, 90}));
  EXPECT_EQ(instance->keyCount, 10);
  EXPECT_EQ(control("Morph List").intValue, 3) << "the list stays on the current key";
  EXPECT_EQ(instance->currentKey->frame(), 50);
}

TEST_F(KeyCommands, PastedKeysKeepNameValueAndTcb) {
  MorphKey *key = addKey(5, "side");
  key->setValue(0.25);
  key->setTcb(0.5, -0.5, 0.25);
  key->setInterpolation(Interpolation::Tcb);
  actions.switchTab("sequence");
  select("Morph List", {0});
  actions.key('c');
  actions.key('v');
  MorphKey *copy = instance->keys->nextKey()->nextKey();
  ASSERT_TRUE(copy);
  EXPECT_STREQ(copy->morphName(), "side");
  // The frame is the one field that differs from the source: the key at 5 is pasted onto itself,
  // and 5 + 5 is 10.
  EXPECT_EQ(copy->frame(), 10);
  EXPECT_EQ(copy->value(), 0.25);
  EXPECT_EQ(copy->tcb().x, 0.5);
  EXPECT_EQ(copy->tcb().y, -0.5);
  EXPECT_EQ(copy->interpolation(), Interpolation::Tcb);
}

TEST_F(KeyCommands, OnlyTheLowEightBitsCount) {
  for (double frame : {10.0, 20.0})
    addKey(frame);
  actions.switchTab("sequence");
  select("Morph List", {1});
  // Upper case is another code, 0x43 against 0x63 for 'c', and is not folded, so no clipboard is
  // made.
  actions.key('C');
  EXPECT_EQ(instance->keyClipboard, nullptr);
  // 0x163 keeps 0x63 in its low eight bits, which is 'c'.
  actions.key(0x100 | 'c');
  ASSERT_TRUE(instance->keyClipboard);
  actions.key('V');
  EXPECT_EQ(frames().size(), 2u);
  actions.key('v');
  // Key 20 was both copied and current, so its copy lands at 20 + 20.
  EXPECT_EQ(frames(), (std::vector<double>{10, 20, 40}));
  actions.key('x');
  // Masking leaves the low eight bits zero, which match no command, although the high bits are
  // those of Delete.
  actions.key(LWDK_DELETE & 0xFF00);
  EXPECT_EQ(frames().size(), 3u);
  // Pasting kept 20 as the current key, so that one goes and the pasted 40 stays.
  actions.key(LWDK_DELETE);
  EXPECT_EQ(frames(), (std::vector<double>{10, 40}));
  select("Morph List", {0});
  // The bare code 0x20 deletes just as LWDK_DELETE does, as only the low eight bits are compared.
  // The click before it is needed because a delete leaves no current key.
  actions.key(0x20);
  EXPECT_EQ(frames(), (std::vector<double>{40}));
}

TEST_F(KeyCommands, CopyWithAnEmptySelectionEmptiesTheClipboard) {
  addKey(10);
  actions.switchTab("sequence");
  select("Morph List", {0});
  actions.key('c');
  actions.hold(IQ_CTRL);
  actions.clickRow(control("Morph List"), 0); // unmarks the only key; it stays current
  actions.hold(0);
  ASSERT_TRUE(instance->currentKey);
  ASSERT_EQ(SelectionNode::count(instance->keySelection), 0);
  actions.key('c');
  // Copying nothing leaves an empty list, not a null pointer; null means that no copy was made
  // yet. The old copy of key 10 must be gone, or the paste below would add a key at 20.
  ASSERT_TRUE(instance->keyClipboard);
  EXPECT_EQ(instance->keyClipboard->count(), 0);
  actions.key('v');
  EXPECT_EQ(frames().size(), 1u);
}

TEST_F(KeyCommands, DeleteKeyLeavesNoCurrentKeyAndGhostsItsFields) {
  addKey(10);
  addKey(20);
  actions.switchTab("sequence");
  // Both keys are marked but only 20, clicked last, is current. Delete takes the current key
  // alone, so 10 stays in the list and in the selection.
  select("Morph List", {0, 1});
  int updates = host.instanceUpdates(instance);
  actions.key(LWDK_DELETE);
  EXPECT_EQ(frames(), (std::vector<double>{10}));
  EXPECT_EQ(instance->currentKey, nullptr);
  EXPECT_EQ(SelectionNode::count(instance->keySelection), 1);
  EXPECT_EQ(instance->keyCount, 1);
  // A row of -1 means that the list shows no selected row.
  EXPECT_EQ(control("Morph List").intValue, -1);
  EXPECT_EQ(state("frame"), simhost::ControlState::ghosted);
  EXPECT_GT(host.instanceUpdates(instance), updates) << "the host shows the mix without it";
  actions.key(LWDK_DELETE); // nothing selected: only the list and the ghosting
  EXPECT_EQ(frames().size(), 1u);
}

TEST_F(KeyCommands, PastedSlotHasNameValueModeBlendAndDriverButNoEnvelopeOrMask) {
  simhost::Item &driver = host.scene().addItem(simhost::ItemKind::Object, "Driver");
  LWItemID driverId = simhost::toItemId(host.scene().idOf(driver));
  addSlot("up", 1.0);
  MixerSlot *slot = addSlot("side", 0.4);
  slot->setMode(SlotSource::DrivenKey);
  slot->setBlend(0.3);
  slot->setDriver(nullptr, driverId);
  // The source gets an envelope for both modes, so the null checks on the copy prove that neither
  // was carried over.
  slot->setEnvelope(makeEnvelope(instance, SlotSource::Keyframes, "side"), SlotSource::Keyframes);
  slot->setEnvelope(makeEnvelope(instance, SlotSource::DrivenKey, "side"), SlotSource::DrivenKey);
  addSlot("back", 1.0);
  actions.switchTab("mixer");
  select("Morph Mixer List", {1});
  actions.key('c');
  select("Morph Mixer List", {0});
  actions.key('v');
  // Slots are pasted at the end of the list, not after the selected row: row 0 is selected, yet
  // the copy comes out as row 3.
  EXPECT_EQ(slotNames(), (std::vector<std::string>{"up", "side", "back", "side"}));
  MixerSlot *copy = slotAtRow(instance->slots, 3);
  EXPECT_EQ(copy->value(), 0.4);
  EXPECT_EQ(copy->mode(), SlotSource::DrivenKey);
  EXPECT_EQ(copy->blend(), 0.3);
  EXPECT_EQ(copy->driverItem(), driverId);
  EXPECT_EQ(copy->envelope(SlotSource::Keyframes), nullptr);
  EXPECT_EQ(copy->envelope(SlotSource::DrivenKey), nullptr);
  auto table = simhost::readListTable(control("Morph Mixer List"));
  // The list agrees with the slots: row 1, the source, has text in column 2, while its copy in row
  // 3 is blank there.
  EXPECT_NE(table.rows.at(1).at(2), "");
  EXPECT_EQ(table.rows.at(3).at(2), "");
  EXPECT_EQ(table.rows.at(3).at(3), "");
  // Pasting does not move the current slot to the copy.
  EXPECT_EQ(instance->currentSlot, slotAtRow(instance->slots, 0));
  EXPECT_EQ(instance->slotCount, 4);
}

TEST_F(KeyCommands, ClipboardForgetsADriverItemThatWasDeleted) {
  MixerSlot *slot = addSlot("up", 1.0);
  LWItemID gone = reinterpret_cast<LWItemID>(std::uintptr_t(0x10000007));
  slot->setDriver(nullptr, gone);
  actions.switchTab("mixer");
  select("Morph Mixer List", {0});
  actions.key('c');
  // The array holds pairs of old and new ids and ends with a null id. A null as the new id says
  // that the item no longer exists.
  const LWItemID pairs[] = {gone, LWITEM_NULL, LWITEM_NULL, LWITEM_NULL};
  // The change comes between copy and paste, when the clipboard holds a slot of its own. If only
  // the slots in the list were updated, the paste would bring the dead id back.
  kovaChangeID(instance, pairs);
  actions.key('v');
  EXPECT_EQ(slotAtRow(instance->slots, 1)->driverItem(), LWITEM_NULL);
}

TEST_F(KeyCommands, DeleteSlotLeavesOnlyLiveSlotsInTheSelection) {
  addSlot("up", 1.0);
  addSlot("side", 1.0);
  addSlot("back", 1.0);
  actions.switchTab("mixer");
  // Clicking the middle row last makes "side" the current slot while all three stay marked.
  select("Morph Mixer List", {0, 2, 1});
  actions.key(LWDK_DELETE);
  EXPECT_EQ(slotNames(), (std::vector<std::string>{"up", "back"}));
  EXPECT_EQ(instance->currentSlot, nullptr);
  EXPECT_EQ(SelectionNode::count(instance->slotSelection), 2);
  // Each node's target is read here, so a node still pointing at the deleted slot would show up as
  // a wrong name or a bad read.
  for (SelectionNode *s = instance->slotSelection->nextSelection(); s; s = s->nextSelection())
    EXPECT_NE(std::string(static_cast<MixerSlot *>(s->target())->morphName()), "side");
  EXPECT_EQ(control("Morph Mixer List").intValue, -1);
  EXPECT_EQ(state("set key"), simhost::ControlState::ghosted);
  EXPECT_EQ(instance->slotCount, 2);
}

// From the group panel Delete takes the selected member out of its group;
// the group's reference in the mixer list stays.
TEST_F(KeyCommands, DeleteFromTheGroupPanelRemovesTheMemberOnly) {
  MorphGroup *group = instance->groups->append();
  group->setName("G:pair");
  MixerSlot *kept = new MixerSlot();
  kept->setMorphName("up");
  group->addSlot(kept);
  MixerSlot *member = new MixerSlot();
  member->setMorphName("side");
  group->addSlot(member);
  MixerSlot *reference = addSlot("G:pair", 1.0);
  actions.switchTab("mixer");
  select("Morph Mixer List", {0});
  openGroupPanel(instance);
  ASSERT_TRUE(instance->groupPanel);
  // The member is set by hand in place of a click in the group panel's list.
  instance->groupPanelSlot = member;
  // The current slot is still the reference, so the panel passed in is what must send Delete to
  // the member. The result 1 says the key was handled.
  EXPECT_EQ(onKey(instance->groupPanel, instance, LWDK_DELETE), 1);
  EXPECT_EQ(group->memberCount(), 1);
  EXPECT_EQ(group->slots()->nextSlot(), kept);
  EXPECT_EQ(instance->groupPanelSlot, nullptr);
  EXPECT_EQ(instance->currentSlot, reference);
  EXPECT_EQ(instance->slots->count(), 1);
  EXPECT_EQ(controlInt(instance->groupControls[kMixList]), -1);
}

TEST_F(KeyCommands, DeleteEffectorAndNothingOnTheCommonTab) {
  Effector *effector = instance->effectors->append();
  (void)effector;
  actions.switchTab("effectors");
  actions.clickRow(control("Effectors List"), 0);
  ASSERT_TRUE(instance->currentEffector);
  actions.key(LWDK_DELETE);
  EXPECT_EQ(instance->effectors->count(), 0);
  EXPECT_EQ(instance->currentEffector, nullptr);
  EXPECT_EQ(control("Effectors List").intValue, -1);
  EXPECT_EQ(state("falloff"), simhost::ControlState::ghosted);

  addKey(10);
  addSlot("up", 1.0);
  // With a current key and slot in place, the tab alone is left to explain why the three commands
  // do nothing.
  instance->currentKey = instance->keys->nextKey();
  instance->currentSlot = instance->slots->nextSlot();
  actions.switchTab("common");
  for (int code : {int(LWDK_DELETE), int('c'), int('v')})
    actions.key(code);
  EXPECT_EQ(instance->keys->count(), 1);
  EXPECT_EQ(instance->slots->count(), 1);
  // Even a copy of an empty selection would leave a clipboard list, so null shows that the copy
  // did not run at all.
  EXPECT_EQ(instance->keyClipboard, nullptr);
  EXPECT_EQ(instance->slotClipboard, nullptr);
}

TEST_F(KeyCommands, KeysWithoutAnInstanceDoNothing) {
  // Without an instance even a command code is reported as not handled.
  EXPECT_EQ(onKey(nullptr, nullptr, 'c'), 0);
  EXPECT_EQ(onKey(nullptr, instance, 'q'), 0);
  EXPECT_EQ(onKey(nullptr, instance, 'C'), 0);
  // The code 'c' counts as handled although no key or slot was added to copy and no panel is
  // given.
  EXPECT_EQ(onKey(nullptr, instance, 'c'), 1);
}

} // namespace
