// The mixer tab's list and slot controls as a user works them: the table,
// selection with Ctrl and Shift, the double click on a group reference,
// keys in both modes, the driver, blend, moving slots and the messages.
#include <cmath>
#include <string>
#include <vector>

#include "model/slot_envelopes.h"
#include "mixer_ui/mixer_block.h"
#include "model/morph_group.h"
#include "panel/panel_controls.h"
#include "panel_fixture.h"

namespace {

// Time stands still unless a test moves it, so any two clicks fall into the same second by
// default. A test that clicks one group reference twice has to advance this number if the group is
// not to open.
int fakeSeconds = 1000;
int fakeClock() {
  return fakeSeconds;
}

// Opens the panel on the mixer tab with an empty slot list, a stopped clock and one item that can
// act as driver.
class MixerList : public MainPanelTest {
protected:
  // The base set-up runs first because the rest uses what it prepares. The stopped clock is in
  // place before the panel opens, so no click is timed by the real one.
  void SetUp() override {
    MainPanelTest::SetUp();
    setListClock(fakeClock);
    driver = &host.scene().addItem(simhost::ItemKind::Object, "Driver");
    open();
    actions.switchTab("mixer");
  }
  void TearDown() override {
    // Takes the stopped clock away again, as the setting lives outside the fixture and would
    // otherwise reach tests that don't use this class.
    setListClock(nullptr);
    MainPanelTest::TearDown();
  }

  // Appends to the instance's list directly and selects nothing. A test that needs a current slot
  // has to click its row afterwards.
  MixerSlot *addSlot(const char *name, double value) {
    MixerSlot *slot = instance->slots->append();
    slot->setMorphName(name);
    slot->setValue(value);
    return slot;
  }
  void click(int row, int held = 0) {
    actions.hold(held);
    actions.clickRow(control("Morph Mixer List"), row);
    // Lets the keys go again, so a held Ctrl or Shift doesn't change the meaning of the next
    // action.
    actions.hold(0);
  }
  std::vector<std::string> row(int index) {
    // Reads the table anew on every call, so a value changed directly in a slot shows at once. A
    // row that doesn't exist throws instead of reading past the end.
    return simhost::readListTable(control("Morph Mixer List")).rows.at(std::size_t(index));
  }
  std::vector<MixerSlot *> selection() {
    std::vector<MixerSlot *> slots;
    // The walk starts behind slotSelection, which is the head of the list and stands for no slot.
    // The result is in the order of selecting and not in the order of the rows.
    for (SelectionNode *s = instance->slotSelection->nextSelection(); s; s = s->nextSelection())
      slots.push_back(static_cast<MixerSlot *>(s->target()));
    return slots;
  }
  // Keys of the envelope as (time, value) pairs.
  std::vector<std::pair<double, double>> keys(LWEnvelopeID envelope) {
    std::vector<std::pair<double, double>> found;
    LWEnvelopeFuncs *env = g_host.envelopeFuncs;
    // A null key asks for the first one, and a null answer ends the walk, so an envelope without
    // keys gives an empty list.
    for (LWEnvKeyframeID key = env->nextKey(envelope, nullptr); key;
         key = env->nextKey(envelope, key)) {
      double time = 0, value = 0;
      env->keyGet(envelope, key, LWKEY_TIME, &time);
      env->keyGet(envelope, key, LWKEY_VALUE, &value);
      found.emplace_back(time, value);
    }
    return found;
  }
  // Counts over every message since the test began and clears nothing, so the expected numbers
  // within one test are running totals.
  int errors(const std::string &text) {
    int count = 0;
    for (const auto &message : host.messages().all())
      count += message.line1 == text;
    return count;
  }

  simhost::Item *driver = nullptr;
};

TEST_F(MixerList, TableShowsTitlesPercentEnvelopeAndMaskColumns) {
  auto table = simhost::readListTable(control("Morph Mixer List"));
  EXPECT_EQ(table.columns, (std::vector<std::string>{"morph name", "%", "E", "M"}));
  EXPECT_EQ(table.widths, (std::vector<int>{160, 30, 10, 10}));
  EXPECT_TRUE(table.rows.empty());
  // A click in the empty list (above any row) selects nothing.
  setControlInt(instance->mixerControls[kMixList], -1);
  // The handler is called directly because an empty list has no row to click. The -1 set before it
  // is what the handler finds as the row.
  onSlotListEvent(instance->mixerControls[kMixList], instance);
  EXPECT_EQ(instance->currentSlot, nullptr);
  EXPECT_EQ(state("set key"), simhost::ControlState::ghosted);
  EXPECT_EQ(slotListText(nullptr, 0, 0), std::string("no data"));
}

TEST_F(MixerList, PercentIsTruncatedTowardZeroAndMarksFollowTheMode) {
  // The values are picked where rounding would differ: 0.999 is 99.9 and shows 99, while -0.009 is
  // -0.9 and shows "0" without a minus sign.
  struct Case {
    double value;
    const char *shown;
  } cases[] = {{1.0, "100"}, {0.999, "99"}, {-0.5, "-50"}, {1.5, "150"}, {-0.009, "0"}};
  for (const Case &c : cases)
    addSlot("smile", c.value);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(row(i)[1], cases[i].shown) << cases[i].value;

  MixerSlot *first = instance->slots->nextSlot();
  EXPECT_EQ(row(0)[2], "");
  // A mark needs both the mode and an envelope stored for that mode. The driven envelope shows
  // nothing until the mode changes to driven, then gives "D". Back in keyframe mode the mark is
  // gone, until a keyframe envelope is stored as well and gives "E".
  first->setEnvelope(makeEnvelope(instance, SlotSource::DrivenKey, "smile"), SlotSource::DrivenKey);
  EXPECT_EQ(row(0)[2], "");
  first->setMode(SlotSource::DrivenKey);
  EXPECT_EQ(row(0)[2], "D");
  first->setMode(SlotSource::Keyframes);
  EXPECT_EQ(row(0)[2], "");
  first->setEnvelope(makeEnvelope(instance, SlotSource::Keyframes, "smile"), SlotSource::Keyframes);
  EXPECT_EQ(row(0)[2], "E");
  EXPECT_EQ(row(0)[3], "");
}

TEST_F(MixerList, ClicksSelectWithCtrlAndShiftAsTheListRulesSay) {
  MixerSlot *a = addSlot("a", 1), *b = addSlot("b", 1), *c = addSlot("c", 1), *d = addSlot("d", 1);
  // Shift with no current slot: the selection stays, the slot becomes current.
  click(2, IQ_SHIFT);
  EXPECT_EQ(instance->currentSlot, c);
  EXPECT_TRUE(selection().empty());

  // A plain click replaces whatever was selected and makes its slot current, which also sets the
  // start for the next Shift click.
  click(1);
  EXPECT_EQ(selection(), (std::vector<MixerSlot *>{b}));
  // Shift selects from the current slot to the clicked one, here from row 1 to row 3, and the
  // clicked slot becomes current.
  click(3, IQ_SHIFT);
  EXPECT_EQ(selection(), (std::vector<MixerSlot *>{b, c, d}));
  EXPECT_EQ(instance->currentSlot, d);
  // Ctrl adds at the end of the selection, so a comes after d although it is the first row.
  click(0, IQ_CTRL);
  EXPECT_EQ(selection(), (std::vector<MixerSlot *>{b, c, d, a}));
  // Ctrl on the current slot takes it out of the selection; it stays current.
  click(0, IQ_CTRL);
  EXPECT_EQ(selection(), (std::vector<MixerSlot *>{b, c, d}));
  EXPECT_EQ(instance->currentSlot, a);
  // The slot controls follow the current slot and not the selection, so they stay enabled although
  // a was just taken out.
  EXPECT_EQ(state("set key"), simhost::ControlState::shown);
}

TEST_F(MixerList, SetKeyKeysTheCurrentSlotAloneUnlessTwoOrMoreAreSelected) {
  MixerSlot *a = addSlot("a", 0.25), *b = addSlot("b", 0.5), *c = addSlot("c", 0.75);
  // 25 fps, frame 12: 0.48 s.
  instance->currentTime = 12 / 25.0;
  click(0);
  click(0, IQ_CTRL); // a stays current, nothing selected
  actions.press(control("set key"));
  EXPECT_EQ(keys(a->envelope(SlotSource::Keyframes)),
            (std::vector<std::pair<double, double>>{{0.48, 0.25}}));
  EXPECT_EQ(row(0)[2], "E");

  // The two Ctrl clicks select b and c, so "set key" now works on these two and leaves a alone,
  // since it is not in the selection. Each slot is keyed with its own value, as the 0.75 of c
  // shows.
  click(1, IQ_CTRL);
  click(2, IQ_CTRL);
  actions.press(control("set key"));
  EXPECT_EQ(keys(a->envelope(SlotSource::Keyframes)).size(), 1u);
  EXPECT_EQ(keys(b->envelope(SlotSource::Keyframes)).size(), 1u);
  EXPECT_EQ(keys(c->envelope(SlotSource::Keyframes)),
            (std::vector<std::pair<double, double>>{{0.48, 0.75}}));
}

TEST_F(MixerList, TwoClicksInOneClockSecondOnAGroupReferenceOpenTheGroup) {
  MorphGroup *group = instance->groups->append();
  group->setName("G:eyes");
  addSlot("smile", 1);
  // The slot refers to the group by carrying the group's name as its morph name. The group itself
  // holds no link to the slot.
  addSlot("G:eyes", 1);
  // The title holds the group's name, so it also tells which group was opened. A panel for another
  // group would not be counted.
  auto groupPanels = [&] {
    int open = 0;
    for (auto *panel : host.panels().openPanels())
      open += panel->title == "kovaGroup-G:eyes";
    return open;
  };
  // The first click changes the current slot: never a double click.
  click(1);
  EXPECT_EQ(groupPanels(), 0);
  // The next second: too late.
  ++fakeSeconds;
  actions.focus("KV (head) ver:2257");
  click(1);
  EXPECT_EQ(groupPanels(), 0);
  // Same second as the last click: the group panel opens on the group.
  actions.focus("KV (head) ver:2257");
  click(1);
  EXPECT_EQ(groupPanels(), 1);
  EXPECT_EQ(instance->groupPanelGroup, group);
  EXPECT_EQ(actions.focused().title, "kovaGroup-G:eyes");
  // With the group panel in front, control() finds that panel's list and no longer the main one,
  // though both have the same label.
  EXPECT_EQ(control("Morph Mixer List").kind, "MultiListBoxControl");
  // No member is selected yet.
  EXPECT_EQ(state("rename group"), simhost::ControlState::ghosted);
  EXPECT_EQ(state("set key"), simhost::ControlState::ghosted);

  // A plain morph never opens anything.
  actions.close();
  // Two clicks on one row within one second would open a group, so it is the slot's being a plain
  // morph that keeps the panel closed here.
  click(0);
  click(0);
  EXPECT_EQ(groupPanels(), 0);
}

TEST_F(MixerList, CtrlAndShiftClicksPinTheIntensitySlider) {
  MixerSlot *slot = addSlot("smile", 0.5);
  // With auto key on, moving the slider also sets a key. It is switched off so that the value
  // alone is looked at.
  instance->autoKey = 0;
  click(0);
  actions.hold(IQ_CTRL);
  // The number sent is ignored while a key is held: 70 becomes 0 with Ctrl and 100 with Shift. The
  // slider has to be set back too, or it would go on showing 70.
  actions.setNumber(control("intensity"), 70);
  EXPECT_EQ(slot->value(), 0.0);
  EXPECT_EQ(control("intensity").intValue, 0);
  actions.hold(IQ_SHIFT);
  actions.setNumber(control("intensity"), 70);
  EXPECT_EQ(slot->value(), 1.0);
  actions.hold(0);
  actions.setNumber(control("intensity"), -30);
  // Compared with a tolerance because -30 percent has no exact binary form, unlike the 0 and 1
  // above.
  EXPECT_DOUBLE_EQ(slot->value(), -0.3);
  EXPECT_EQ(instance->suspendUpdate, 1);
  EXPECT_EQ(row(0)[1], "-30");
}

TEST_F(MixerList, AutoKeyKeysDrivenSlotsAtTheDriverValue) {
  // The driver's value of 0.75 differs from the current time of 1.0, so the key's position shows
  // which of the two was used.
  driver->channels[0]->constant = 0.75; // Position.X
  MixerSlot *keyed = addSlot("a", 1), *driven = addSlot("b", 1);
  instance->currentTime = 1.0;
  click(0);
  // Ctrl adds b to a, so the mode chosen next goes to both slots, while b is the current one.
  click(1, IQ_CTRL);
  actions.setChoice(control("kind:PopupControl#1"), "driven key");
  EXPECT_EQ(keyed->mode(), SlotSource::DrivenKey);
  EXPECT_EQ(driven->mode(), SlotSource::DrivenKey);
  EXPECT_EQ(state("driver"), simhost::ControlState::shown);
  actions.setItem(control("driver"), "Driver");
  actions.setChoice(control("channel"), "X");
  EXPECT_STREQ(driven->channelName(), "Position.X");
  EXPECT_STREQ(driven->channelGroupName(), "Driver");
  ASSERT_TRUE(driven->driverChannel());

  actions.setNumber(control("intensity"), 40);
  // In a driven envelope the key's time is the driver's value. Moving the slider to 40 therefore
  // makes a key of 0.4 at 0.75 and none at the current time.
  EXPECT_EQ(keys(driven->envelope(SlotSource::DrivenKey)),
            (std::vector<std::pair<double, double>>{{0.75, 0.4}}));
  EXPECT_EQ(row(1)[2], "D");
}

TEST_F(MixerList, ADragOverDrivenSlotsWithoutChannelSaysSoOnce) {
  const std::string noChannel =
      "please select a channel by either double click on it or click select button";
  for (const char *name : {"a", "b", "c"})
    addSlot(name, 1)->setMode(SlotSource::DrivenKey);
  click(0);
  // Shift takes in a and b, and the Ctrl click after it adds c, so three slots are selected. Five
  // slider steps then make fifteen failed keys, which must still give a single message.
  click(1, IQ_SHIFT);
  click(2, IQ_CTRL);
  auto dragSlider = [&] {
    for (int step = 10; step <= 50; step += 10)
      actions.setNumber(control("intensity"), step);
  };
  dragSlider();
  EXPECT_EQ(errors(noChannel), 1);
  // No key could be made, so no envelope was made either: no "D".
  for (MixerSlot *slot = instance->slots->nextSlot(); slot; slot = slot->nextSlot())
    EXPECT_FALSE(slot->envelope(SlotSource::DrivenKey)) << slot->morphName();
  EXPECT_EQ(row(0)[2], "");
  // Each later action says it again: "set key", a drag at another frame,
  // a drag after another click in the list.
  actions.press(control("set key"));
  EXPECT_EQ(errors(noChannel), 2);
  // A new time ends the silence begun by the first message, so the same drag may report again. The
  // click on a row further below does the same.
  kovaNewTime(instance, 12, 12 / 29.97);
  dragSlider();
  EXPECT_EQ(errors(noChannel), 3);
  click(1);
  dragSlider();
  EXPECT_EQ(errors(noChannel), 4);
}

TEST_F(MixerList, DriverAndChannelChangeNothingWithoutAnItem) {
  MixerSlot *slot = addSlot("a", 1);
  slot->setMode(SlotSource::DrivenKey);
  click(0);
  // The choice that changed nothing does not stay on show.
  actions.setChoice(control("channel"), "H");
  EXPECT_STREQ(slot->channelName(), "");
  EXPECT_EQ(slot->driverItem(), nullptr);
  // The channel list is set back to its first entry, since the slot has no item whose channel
  // could be taken.
  EXPECT_EQ(control("channel").intValue, 0);
  actions.setItem(control("driver"), "Driver");
  // Choosing an item gives the slot a channel straight away, the first in the list. The H chosen
  // earlier was dropped and is not taken up again.
  EXPECT_STREQ(slot->channelName(), "Position.X");
  EXPECT_EQ(control("channel").intValue, 0);
  actions.setChoice(control("channel"), "H");
  EXPECT_STREQ(slot->channelName(), "Rotation.H");
  EXPECT_EQ(control("channel").intValue, 3);
  EXPECT_TRUE(slot->driverChannel());
}

TEST_F(MixerList, BlendKeysSwitchesBlendingAndTheSliderSetsIt) {
  MixerSlot *slot = addSlot("a", 1);
  click(0);
  EXPECT_EQ(state("blend"), simhost::ControlState::ghosted);
  actions.setNumber(control("blend keys"), 1);
  // Blending switched on starts at 0.0, which is a real blend value and differs from kBlendOff.
  // Code that asks whether blending is on has to compare with the constant and not with zero.
  EXPECT_EQ(slot->blend(), 0.0);
  actions.setNumber(control("blend"), 35);
  EXPECT_DOUBLE_EQ(slot->blend(), 0.35);
  actions.setNumber(control("blend keys"), 0);
  // Switching off overwrites the 0.35, so the slot doesn't remember its last blend.
  EXPECT_EQ(slot->blend(), MixerSlot::kBlendOff);
  EXPECT_EQ(state("blend"), simhost::ControlState::ghosted);
}

TEST_F(MixerList, UpAndDownSwapNeighboursAndStopAtTheEnds) {
  MixerSlot *a = addSlot("a", 1), *b = addSlot("b", 1);
  actions.press(control("u"));
  EXPECT_EQ(errors("please select morph to move on the list"), 1);
  click(0);
  // The first slot has no neighbour above, so the order stays a, b.
  actions.press(control("u"));
  EXPECT_EQ(instance->slots->nextSlot(), a);
  actions.press(control("d"));
  EXPECT_EQ(instance->slots->nextSlot(), b);
  // The list's row follows the moved slot from 0 to 1. If it stayed, the mark would be on b while
  // a is still current.
  EXPECT_EQ(control("Morph Mixer List").intValue, 1);
  actions.press(control("d"));
  EXPECT_EQ(b->nextSlot(), a);
  EXPECT_EQ(row(1)[0], "a");
}

TEST_F(MixerList, AddMorphAppendsAndSelectsAndReplaceMovesTheCurveEditor) {
  // The same entry is picked twice on purpose: a morph may stand in the list more than once, and
  // every pick appends a slot of its own.
  actions.setChoiceIndex(control("Add Morph"), 0);
  actions.setChoiceIndex(control("Add Morph"), 0);
  ASSERT_EQ(instance->slots->count(), 2);
  MixerSlot *added = instance->slots->nextSlot()->nextSlot();
  EXPECT_EQ(instance->currentSlot, added);
  EXPECT_EQ(selection(), (std::vector<MixerSlot *>{added}));
  EXPECT_EQ(control("Morph Mixer List").intValue, 1);
  EXPECT_EQ(state("set key"), simhost::ControlState::shown);

  actions.press(control("set key"));
  // Puts the slot's curve on show in the curve editor before the replacement, so that there is
  // something to move.
  actions.press(control("show envelope"));
  LWEnvelopeID before = added->envelope(SlotSource::Keyframes);
  MorphGroup *group = instance->groups->append();
  group->setName("G:eyes");
  actions.close();
  open(); // the pop-downs list the group now
  actions.switchTab("mixer");
  // Destroying the envelope the curve editor shows would be reported here.
  actions.setChoice(control("Replace morph"), "G:eyes");
  EXPECT_STREQ(added->morphName(), "G:eyes");
  EXPECT_TRUE(added->isGroupRef());
  // Replacing the morph gives the slot a new envelope that takes over the one key. The editor has
  // to be moved to it, because it was showing the old one.
  ASSERT_NE(added->envelope(SlotSource::Keyframes), before);
  EXPECT_EQ(keys(added->envelope(SlotSource::Keyframes)).size(), 1u);
  EXPECT_EQ(host.panels().curveEditorEnvelope, added->envelope(SlotSource::Keyframes));
}

TEST_F(MixerList, SlotActionsWithoutASlotSayWhatIsMissing) {
  EXPECT_FALSE(setKey(nullptr, instance, nullptr));
  EXPECT_EQ(errors("please select morph from the list above"), 1);
  onTextureMask(instance->mixerControls[kMixTextureMask], instance);
  EXPECT_EQ(errors("please select morph first"), 1);
  onShowEnvelope(instance->mixerControls[kMixShowEnvelope], instance);
  // Still two messages: showing the envelope without a slot is ignored silently, unlike the two
  // actions before it.
  EXPECT_EQ(host.messages().all().size(), 2u);
}

// Delete on a slot, then on a group member, whose curve and mask the editors
// show: the editors let go first, so the host frees nothing on show.
TEST_F(MixerList, DeletingASlotMovesTheEditorsOffItsCurveAndMask) {
  MorphGroup *group = instance->groups->append();
  group->setName("G:pair");
  // The group is handed the new slot and the test doesn't delete it. As a member it appears in the
  // group's own list and not in the instance's.
  group->addSlot(new MixerSlot);
  group->slots()->nextSlot()->setMorphName("inner");
  addSlot("smile", 1);
  addSlot("G:pair", 1);
  // Sets up the state that makes a deletion risky: a keyed curve in the curve editor and a mask in
  // the texture editor, both belonging to the current slot of the panel in front.
  auto showBoth = [&] {
    actions.press(control("set key"));
    actions.press(control("show envelope"));
    actions.press(control("texture mask"));
    ASSERT_TRUE(host.panels().curveEditorEnvelope);
    ASSERT_EQ(g_host.textureEditor->isOpen(instance->textureClient), 1);
  };
  auto expectLetGo = [&](const char *what) {
    EXPECT_EQ(host.panels().curveEditorEnvelope, nullptr) << what;
    EXPECT_EQ(g_host.textureEditor->isOpen(instance->textureClient), 0) << what;
  };
  click(0);
  showBoth();
  // The key press deletes the current slot. The host throws if something still on show is freed,
  // so the absence of an exception checks the order of the steps inside.
  EXPECT_NO_THROW(actions.key(0x20));
  expectLetGo("slot");
  EXPECT_EQ(instance->slots->count(), 1);

  // With "smile" gone, the group reference has moved up from row 1 to row 0.
  click(0);
  click(0); // the same clock second: the group panel opens
  actions.focus("kovaGroup-G:pair");
  actions.clickRow(control("Morph Mixer List"), 0);
  showBoth();
  EXPECT_NO_THROW(actions.key(0x20));
  expectLetGo("member");
  // The member is removed from the group's list, which is the list shown by the panel in front.
  EXPECT_EQ(group->slots()->count(), 0);
}

TEST_F(MixerList, TextureMaskMakesTheMaskOnceAndOpensItsEditor) {
  MixerSlot *slot = addSlot("smile", 1);
  click(0);
  actions.press(control("texture mask"));
  LWTextureID mask = slot->maskTexture();
  ASSERT_TRUE(mask);
  EXPECT_EQ(control("texture mask").intValue, 1);
  EXPECT_EQ(row(0)[3], "M");
  EXPECT_EQ(g_host.textureEditor->isOpen(instance->textureClient), 1);
  // The second press opens the mask already there. The button stays down because it shows that the
  // slot has a mask, and a new texture would lose the work done on the first.
  actions.press(control("texture mask"));
  EXPECT_EQ(slot->maskTexture(), mask);
  EXPECT_EQ(control("texture mask").intValue, 1);
}

} // namespace
