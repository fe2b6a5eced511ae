// Building the main panel, its tabs and enabling rules, the shared value
// handler's common rows and the panel's callbacks.
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "panel/panel_controls.h"
#include "panel_fixture.h"

namespace {

using simhost::ControlState;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Looks for the prefix at position 0, so a line that holds the text further in is not counted. The
// count follows the title too: a panel built after the instance is renamed to "face" does not add
// to it.
int creates(simhost::Host &host) {
  const auto &history = host.panels().history();
  return int(std::count_if(history.begin(), history.end(), [](const std::string &line) {
    return line.rfind("create KV", 0) == 0;
  }));
}

// The title is put together while the panel is built, from the instance's name and the object's.
// Opening is therefore checked twice: while a panel exists, which must build nothing, and after a
// close, which must build afresh.
TEST_F(MainPanelTest, TitleNamesTheInstanceAndObjectAndASecondOptionsDoesNothing) {
  open();
  EXPECT_EQ(panel().title, "KV (head) ver:2257");
  EXPECT_EQ(panel().width, 270);
  EXPECT_EQ(panel().height, 600);
  // Taken before the second open. A rebuild that added its controls to the panel already there
  // would leave the creation count at one but raise this number.
  int controls = int(panel().controls.size());
  open();
  EXPECT_EQ(creates(host), 1);
  EXPECT_EQ(int(panel().controls.size()), controls);

  // The close has to come before the rename is checked. With the panel still open, the next open
  // would do nothing and the old title would stay.
  actions.close();
  instance->name = "face";
  open();
  EXPECT_EQ(panel().title, "face (head) ver:2257");
}

// Compares label and kind by position, since labels repeat: "intensity" stands in three tabs and
// "Add Morph" in two. A control inserted or moved in the builder must be inserted or moved here at
// the same place.
TEST_F(MainPanelTest, CreatesTheControlsOfAllTabsInOrder) {
  open();
  Pairs created;
  for (const auto &c : panel().controls)
    created.emplace_back(c->label, c->kind);
  Pairs expected = {{"kovaSheet", "ButtonControl"},
                    {"", "TabChoiceControl"},
                    {"before bones", "BoolControl"},
                    // sequence
                    {"Add Morph", "CustomPopupControl"},
                    {"interpolation", "PopupControl"},
                    {"Morph List", "MultiListBoxControl"},
                    {"frame", "MiniSliderControl"},
                    {"intensity", "UnboundSlideControl"},
                    {"TCB", "FVecControl"},
                    {"Replace morph", "CustomPopupControl"},
                    {"", "BorderControl"},
                    {"shift frames", "DragButtonControl"},
                    {"Loop sequence", "BoolControl"},
                    {"time weight", "PopupControl"},
                    {"time offset", "MiniSliderControl"},
                    {"inverse map", "BoolControl"},
                    // common
                    {"name", "EditControl"},
                    {"sliders min", "NumControl"},
                    {"sliders max", "NumControl"},
                    {"", "TextControl"},
                    // effectors
                    {"Add Effector", "LWPickListControl"},
                    {"Effectors List", "MultiListBoxControl"},
                    {"clipping", "UnboundSlideControl"},
                    {"", "BorderControl"},
                    {"", "CanvasControl"},
                    {"ease in", "SliderControl"},
                    {"ease out", "SliderControl"},
                    {"falloff", "SliderControl"},
                    {"intensity", "UnboundSlideControl"},
                    {"affect sequence", "BoolControl"},
                    {"affect mixer", "BoolControl"},
                    // mixer
                    {"Add Morph", "CustomPopupControl"},
                    {"Morph Mixer List", "MultiListBoxControl"},
                    {"intensity", "UnboundSlideControl"},
                    {"set key", "ButtonControl"},
                    {"show envelope", "ButtonControl"},
                    {"", "PopupControl"},
                    {"texture mask", "BoolButtonControl"},
                    {"Replace morph", "CustomPopupControl"},
                    {"blend keys", "BoolControl"},
                    {"blend", "SliderControl"},
                    {"", "BoolControl"},
                    {"make group", "ButtonControl"},
                    {"u", "ButtonControl"},
                    {"d", "ButtonControl"},
                    {"driver", "LWListControl"},
                    {"channel", "ChoiceControl"}};
  EXPECT_EQ(created, expected);
  // The tab choice is the second control created, hence index 1. Its items run sequence,
  // effectors, mixer, common, while the common tab's controls are created before those of the
  // effectors and the mixer.
  EXPECT_EQ(choiceItems(*panel().controls[1]),
            (std::vector<std::string>{"sequence", "effectors", "mixer", "common"}));
  // Each list ends after its last control.
  EXPECT_EQ(instance->seqControls[13], nullptr);
  // The eleven effector controls, from "Add Effector" to "affect mixer", take indexes 0 to 10, so
  // the null stands at 11. Loops over these arrays stop at that null, so the array needs one place
  // more than it has controls.
  EXPECT_EQ(instance->effControls[11], nullptr);
  EXPECT_EQ(instance->mixerControls[16], nullptr);
  EXPECT_EQ(instance->commonControls[4], nullptr);
}

// A control that edits the current key, slot or effector has nothing to read when none is
// selected. It is then ghosted and most sliders rest at 100, while controls that read the instance
// itself still show real values.
TEST_F(MainPanelTest, WithoutSelectionsTheBoundControlsAreGhostedAndShowOneHundred) {
  // The fraction is chosen so that truncation and rounding differ: 12.7 must show as 12, where
  // rounding would give 13.
  instance->currentFrame = 12.7;
  instance->clipping = 1.5;
  open();
  EXPECT_EQ(instance->currentTab, Tab::Sequence);
  for (const char *bound : {"intensity", "frame", "Replace morph", "TCB"})
    EXPECT_EQ(state(bound), ControlState::ghosted) << bound;
  EXPECT_EQ(state("Morph List"), ControlState::shown);
  EXPECT_EQ(control("intensity").intValue, 100);
  EXPECT_EQ(control("frame").intValue, 12); // the current frame, truncated
  // No key is selected, so the list gets -1. Row 0 would mark the first key as selected.
  EXPECT_EQ(control("Morph List").intValue, -1);

  actions.switchTab("effectors");
  for (const char *bound : {"intensity", "ease in", "ease out", "falloff"}) {
    EXPECT_EQ(state(bound), ControlState::ghosted) << bound;
    EXPECT_EQ(control(bound).intValue, 100) << bound;
  }
  // Clipping belongs to the instance and not to an effector, so it shows its own 1.5 as 150
  // percent although no effector is selected.
  EXPECT_EQ(control("clipping").intValue, 150);

  actions.switchTab("mixer");
  // Two of these controls have an empty label and can't be found by name, so they are addressed by
  // their kind and a number.
  for (const char *bound :
       {"intensity", "texture mask", "set key", "show envelope", "driver", "kind:PopupControl#1",
        "channel", "Replace morph", "blend keys", "blend", "kind:BoolControl#2", "make group"})
    EXPECT_EQ(state(bound), ControlState::ghosted) << bound;
  EXPECT_EQ(state("Add Morph"), ControlState::shown);
  EXPECT_EQ(state("u"), ControlState::shown);
  EXPECT_EQ(control("blend").intValue, 100);
  // Without a slot "blend keys" is off, although the ghosted "blend" slider beside it rests at
  // 100. The two defaults are independent.
  EXPECT_EQ(control("blend keys").intValue, 0);
}

// The tab is kept in the instance, so a panel opened with a stored tab must hide the other three
// groups from the start, with no tab switch to do it.
TEST_F(MainPanelTest, AStoredTabOpensWithTheOtherTabsHidden) {
  instance->currentTab = Tab::Mixer;
  open();
  // Mixer is the third item of the tab choice, so the index shown is 2.
  EXPECT_EQ(panel().controls[1]->intValue, 2);
  EXPECT_EQ(state("Morph Mixer List"), ControlState::shown);
  // Goes through the array and not through labels, because a label such as "intensity" could as
  // well find the control of the tab on show.
  for (int i = 0; instance->seqControls[i]; ++i)
    EXPECT_TRUE(static_cast<simhost::ControlRecord *>(instance->seqControls[i])->hidden);
  for (int i = 0; instance->effControls[i]; ++i)
    EXPECT_TRUE(static_cast<simhost::ControlRecord *>(instance->effControls[i])->hidden);
  for (int i = 0; instance->commonControls[i]; ++i)
    EXPECT_TRUE(static_cast<simhost::ControlRecord *>(instance->commonControls[i])->hidden);
  // These two controls are in none of the four tab arrays, so no tab hides them.
  EXPECT_EQ(state("before bones"), ControlState::shown);
  EXPECT_EQ(state("kovaSheet"), ControlState::shown);
}

TEST_F(MainPanelTest, LayoutAlignsFieldsAtSixtyFiveAndStacksTheCommonTab) {
  open();
  auto at = [&](const std::string &reference) {
    auto &c = control(reference);
    return std::pair{c.x, c.y};
  };
  // Gives the x where the field starts, behind the label. Aligned rows share this value and not
  // their own x: with a label 40 wide, a control has to stand at 25 for its field to start at 65.
  auto fieldX = [&](const std::string &reference) {
    return control(reference).x + control(reference).labelWidth();
  };
  EXPECT_EQ(at("before bones"), (std::pair{150, 2}));
  EXPECT_EQ(at("Add Morph"), (std::pair{4, 55}));
  EXPECT_EQ(at("Replace morph"), (std::pair{140, 55}));
  EXPECT_EQ(at("Morph List"), (std::pair{4, 80}));
  // The rows below the list hang on its height, less an overlap of 2. With a list 200 high, y is
  // 278, TCB stands at 328 and "inverse map" at 536.
  int y = 80 - 2 + control("Morph List").h;
  EXPECT_EQ(at("intensity").second, y);
  EXPECT_EQ(at("TCB"), (std::pair{4, y + 50}));
  EXPECT_EQ(at("inverse map").second, y + 258);
  for (const char *aligned : {"intensity", "frame", "interpolation", "time weight", "time offset"})
    EXPECT_EQ(fieldX(aligned), 65) << aligned;

  // The sequence tab is on show, so the hidden common controls are read from their array. Their
  // positions are set at building time, before the tab is ever shown.
  auto *name = static_cast<simhost::ControlRecord *>(instance->commonControls[kComName]);
  auto *help = static_cast<simhost::ControlRecord *>(instance->commonControls[kComHelp]);
  auto *min = static_cast<simhost::ControlRecord *>(instance->commonControls[kComSliderMin]);
  EXPECT_EQ(name->y, 55);
  EXPECT_EQ(help->y, 55 + name->h);
  // The stacking order differs from the creation order: the help text is created last but is
  // placed between the name and the range fields, so the fields move down as the help grows.
  EXPECT_EQ(min->y, 55 + name->h + help->h);
  EXPECT_EQ(min->x + min->labelWidth(), 65);
  EXPECT_EQ(help->x, 4);                             // skipped: keeps the host's x
  EXPECT_GT(help->h, 14 * simhost::panelLineHeight); // fifteen lines of help

  auto *uButton = static_cast<simhost::ControlRecord *>(instance->mixerControls[kMixUp]);
  auto *group = static_cast<simhost::ControlRecord *>(instance->mixerControls[kMixMakeGroup]);
  auto *list = static_cast<simhost::ControlRecord *>(instance->mixerControls[kMixList]);
  EXPECT_EQ(std::pair(uButton->x, uButton->y), (std::pair{94, 55}));
  // Mixer rows are measured from the mixer's own list in the same way: 80 less 2 plus the list's
  // height, then 25 more for the row of "make group".
  EXPECT_EQ(std::pair(group->x, group->y), (std::pair{140, 80 - 2 + list->h + 25}));
}

TEST_F(MainPanelTest, LeavingTheMixerTabClosesTheGroupPanel) {
  open();
  actions.switchTab("mixer");
  // The group panel is made directly through the host's panel functions and then handed to the
  // instance. The tab switch can know it through the groupPanel field alone.
  LWPanelID group = g_host.panelFuncs->create("group", nullptr);
  g_host.panelFuncs->open(group, 0);
  instance->groupPanel = group;
  // Brings the main panel back to the front before the next action, since another panel has been
  // opened meanwhile.
  actions.focus("KV (head) ver:2257");
  // Choosing the tab that is already on show counts as staying, so the group panel must survive
  // it. The switch to "common" below is the one that closes it.
  actions.switchTab("mixer");
  EXPECT_EQ(instance->groupPanel, group);
  actions.switchTab("common");
  EXPECT_EQ(instance->groupPanel, nullptr);
  // Closed and destroyed: no half-closed panel stays behind.
  EXPECT_FALSE(host.panels().isLive(reinterpret_cast<simhost::PanelRecord *>(group)));
  EXPECT_EQ(instance->currentTab, Tab::Common);
}

TEST_F(MainPanelTest, ASelectedKeyEnablesItsControlsAndTcbOnlyWithTcbInterpolation) {
  MorphKey *key = instance->keys->append();
  key->setMorphName("smile");
  key->setFrame(10);
  key->setValue(0.456);
  open();
  instance->currentKey = key;
  // Writing currentKey runs no callback of the panel, so the enabling rules have to be applied by
  // hand. The same holds after the change of interpolation below.
  enableWithSelection(Tab::Sequence, instance);
  for (const char *bound : {"intensity", "frame", "Replace morph"})
    EXPECT_EQ(state(bound), ControlState::shown) << bound;
  EXPECT_EQ(state("TCB"), ControlState::ghosted);
  instance->interpolation = Interpolation::Tcb;
  enableWithSelection(Tab::Sequence, instance);
  EXPECT_EQ(state("TCB"), ControlState::shown);

  // The list reads through the plug-in's callbacks; TCB adds three columns.
  simhost::ListTable table = simhost::readListTable(control("Morph List"));
  // The columns are worked out when the table is read, so the change of interpolation is enough to
  // add T, C and B, without building the panel again.
  EXPECT_EQ(table.columns, (std::vector<std::string>{"morph name", "frame", "%", "T", "C", "B"}));
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.rows[0][0], "smile");
  EXPECT_EQ(table.rows[0][1], "10");
  EXPECT_EQ(table.rows[0][2], "45"); // 45.6 truncated
}

// A tab shown again draws its controls enabled, then the same rules as a
// selection: what the slot or the interpolation does not use stays ghosted.
TEST_F(MainPanelTest, ATabShownAgainAppliesTheSelectionsEnablingRules) {
  using S = ControlState;
  // One row of the rule table: the slot's mode and blend go in, the expected states of the blend
  // slider and of the driver and channel pair come out.
  struct Case {
    int mode;
    double blend;
    S blendSlider, driverAndChannel;
  };
  // The four rows cross both conditions to show that they don't affect each other. Blend off
  // ghosts the blend slider in either mode, and mode 0 ghosts driver and channel whether blending
  // is on or not.
  const Case cases[] = {{0, MixerSlot::kBlendOff, S::ghosted, S::ghosted},
                        {1, MixerSlot::kBlendOff, S::ghosted, S::shown},
                        {0, 0.3, S::shown, S::ghosted},
                        {1, 0.3, S::shown, S::shown}};
  MixerSlot *slot = instance->slots->append();
  slot->setMorphName("smile");
  MorphKey *key = instance->keys->append();
  key->setMorphName("smile");
  open();
  instance->currentSlot = slot;
  instance->currentKey = key;
  for (const Case &c : cases) {
    slot->setMode(SlotSource(c.mode));
    slot->setBlend(c.blend);
    // Leaving the mixer and coming back is what applies the rules here. The slot is changed
    // directly, and enableWithSelection is not called by the loop.
    actions.switchTab("sequence");
    actions.switchTab("mixer");
    EXPECT_EQ(state("blend"), c.blendSlider) << c.mode << " " << c.blend;
    EXPECT_EQ(state("driver"), c.driverAndChannel) << c.mode << " " << c.blend;
    EXPECT_EQ(state("channel"), c.driverAndChannel) << c.mode << " " << c.blend;
    // "blend keys" depends on there being a slot, not on its blend value. If it were ghosted along
    // with the slider, blending could not be switched on again.
    EXPECT_EQ(state("blend keys"), S::shown);
  }
  for (int interpolation : {3, 5}) {
    instance->interpolation = Interpolation(interpolation);
    actions.switchTab("mixer");
    actions.switchTab("sequence");
    // The value 5 stands for the TCB interpolation and 3 for one without it, so TCB changes state
    // between the two passes while "frame" stays enabled.
    EXPECT_EQ(state("TCB"), interpolation == 5 ? S::shown : S::ghosted) << interpolation;
    EXPECT_EQ(state("frame"), S::shown);
  }
}

// Checks that a newly built panel takes its values and its enabling from the selection kept in the
// instance. The first panel was built before anything was selected and can't have passed them on.
TEST_F(MainPanelTest, ReopeningShowsTheSelectionsValuesAndTab) {
  MorphKey *key = instance->keys->append();
  key->setValue(-0.339);
  key->setFrame(7);
  Effector *effector = instance->effectors->append();
  effector->setEaseIn(-0.5);
  effector->setFalloff(0.25);
  open();
  actions.switchTab("effectors");
  // Both selections are set behind the open panel's back, so its controls still show the values
  // for no selection. The close and reopen below bring them in.
  instance->currentKey = key;
  instance->currentEffector = effector;
  actions.close();
  EXPECT_EQ(instance->panel, nullptr);
  open();
  EXPECT_EQ(instance->currentTab, Tab::Effectors);
  EXPECT_EQ(state("Effectors List"), ControlState::shown);
  EXPECT_EQ(state("ease in"), ControlState::shown);
  EXPECT_EQ(control("ease in").intValue, -50);
  EXPECT_EQ(control("falloff").intValue, 25);
  // The key is the first of its list, so its row is 0, against -1 when no key is selected.
  EXPECT_EQ(control("Morph List").intValue, 0);
  // Read from the sequence array because the effectors tab is on show and has an "intensity" of
  // its own.
  auto *keyIntensity = static_cast<simhost::ControlRecord *>(instance->seqControls[kSeqIntensity]);
  EXPECT_EQ(keyIntensity->intValue, -33); // -33.9 truncated toward zero
  EXPECT_EQ(control("frame").intValue, 7);
}

// One edit of a range field: the range before it, the number typed into the named field, and the
// range expected afterwards.
struct RangeCase {
  const char *field;
  int startMin, startMax;
  int value;
  int sliderMin, sliderMax;
};

// The minimum must stay below the maximum. When a typed end reaches or passes the other, the other
// moves 100 beyond it: a minimum of 150 against a maximum of 100 gives 150 to 250. A minimum of
// -20 leaves the maximum alone. Near the int limits the moved end is capped, since adding 100 to
// INT_MAX - 50 would overflow.
TEST_F(MainPanelTest, SliderRangeFieldsKeepTheRangeOpen) {
  const RangeCase cases[] = {{"sliders min", -100, 100, 150, 150, 250},
                             {"sliders max", -100, 100, -200, -300, -200},
                             // An empty range is opened as a reversed one is.
                             {"sliders min", -100, 100, 100, 100, 200},
                             {"sliders max", -100, 100, -100, -200, -100},
                             {"sliders min", -100, 100, -20, -20, 100},
                             // At the int's ends the typed end gives way by one.
                             {"sliders min", -100, 100, INT_MAX, INT_MAX - 1, INT_MAX},
                             {"sliders min", -100, 100, INT_MAX - 50, INT_MAX - 50, INT_MAX},
                             {"sliders max", -100, 100, INT_MIN, INT_MIN, INT_MIN + 1},
                             {"sliders max", -100, 100, INT_MIN + 50, INT_MIN, INT_MIN + 50}};
  open();
  actions.switchTab("common");
  for (const RangeCase &c : cases) {
    // Both the instance and the two fields are put back for every case. Otherwise the range left
    // by one case would be the starting point of the next.
    instance->sliderMin = c.startMin;
    instance->sliderMax = c.startMax;
    setControlInt(instance->commonControls[kComSliderMin], c.startMin);
    setControlInt(instance->commonControls[kComSliderMax], c.startMax);
    actions.setNumber(actions.find(simhost::controlRef(c.field)), c.value);
    EXPECT_EQ(instance->sliderMin, c.sliderMin) << c.field << " " << c.value;
    EXPECT_EQ(instance->sliderMax, c.sliderMax) << c.field << " " << c.value;
    // Both fields are read back, since the one that was not typed into may have been moved and
    // must show its new value.
    EXPECT_EQ(control("sliders min").intValue, c.sliderMin);
    EXPECT_EQ(control("sliders max").intValue, c.sliderMax);
  }
}

TEST_F(MainPanelTest, ValueChangesRunTheCommonTailAndBeforeBonesReachesTheFlags) {
  open();
  // The updates counted so far are the base for the checks below. Every handled change must add
  // exactly one, whatever control it comes from.
  int before = host.instanceUpdates(instance);
  actions.setNumber(actions.find(simhost::controlRef("before bones")), 1);
  EXPECT_EQ(instance->beforeBones, 1);
  // Compares the whole flag word, so a further flag set by mistake would show as well.
  EXPECT_EQ(kovaFlags(instance), unsigned(LWDMF_BEFOREBONES));
  EXPECT_EQ(host.instanceUpdates(instance), before + 1);

  actions.switchTab("common");
  actions.setText(actions.find(simhost::controlRef("name")), "face");
  EXPECT_STREQ(instance->name.c_str(), "face");
  EXPECT_EQ(panel().title, "KV (head) ver:2257"); // until the panel is built again
  EXPECT_EQ(host.instanceUpdates(instance), before + 2);
  // An event from a ghosted control (its selection empty) still runs the tail.
  onValueChanged(instance->seqControls[kSeqIntensity], instance);
  EXPECT_EQ(host.instanceUpdates(instance), before + 3);
  // Without an instance the handler has to return before its tail, so the count stays at three
  // above the base.
  onValueChanged(instance->seqControls[kSeqIntensity], nullptr);
  EXPECT_EQ(host.instanceUpdates(instance), before + 3);
}

TEST_F(MainPanelTest, ClosingForgetsThePanelAndTheTextureClient) {
  open();
  // Makes sure there is a client to forget. Without this check the null test after the close could
  // pass for a client that was never made.
  ASSERT_NE(instance->textureClient, nullptr);
  actions.close();
  EXPECT_EQ(instance->panel, nullptr);
  EXPECT_EQ(instance->textureClient, nullptr);
  EXPECT_TRUE(host.panels().openPanels().empty());
  // The return value depends on the instance: 1 without one, 0 with one. The second call comes
  // after the close, so it also covers an instance whose client is already null.
  EXPECT_EQ(onTextureEvent(nullptr, nullptr, 1), 1);
  EXPECT_EQ(onTextureEvent(nullptr, instance, 1), 0);
}

// Faults mended: a removed texture is let go by every slot and group member
// that masks with it; a destroyed instance leaves no open panel or client;
// an effector deleted with its item is no longer selected.
TEST_F(MainPanelTest, ARemovedTextureIsLetGoByEverySlotThatUsesIt) {
  // No texture is created. The id is a plain number cast to the handle type, and the three slots
  // share it.
  auto texture = reinterpret_cast<LWTextureID>(std::uintptr_t(0x5000));
  MixerSlot *selected = instance->slots->append();
  MixerSlot *other = instance->slots->append();
  // The member is held by the group and is not in the instance's slot list, so the removal has to
  // go through the groups as well as the slots.
  MorphGroup *group = instance->groups->append();
  auto *member = new MixerSlot();
  group->addSlot(member);
  for (MixerSlot *slot : {selected, other, member})
    slot->setMaskTexture(texture);
  open();
  instance->currentSlot = selected;
  onTextureRemoved(texture, instance);
  for (MixerSlot *slot : {selected, other, member})
    EXPECT_EQ(slot->maskTexture(), nullptr);
  instance->currentSlot = nullptr;
}

TEST_F(MainPanelTest, DestroyingAnInstanceWithItsPanelOpenLeavesNothingBehind) {
  open();
  kovaDestroy(instance);
  // The pointer is dropped at once, because the instance it named is gone after kovaDestroy.
  instance = nullptr;
  EXPECT_TRUE(host.panels().openPanels().empty());
  // Checked besides the open panels, because a panel that was closed but not destroyed would be
  // missing from that list and still be live.
  EXPECT_TRUE(host.panels().live().empty());
}

TEST_F(MainPanelTest, AnEffectorDeletedWithItsItemIsNoLongerSelected) {
  simhost::Item &null = host.scene().addItem(simhost::ItemKind::Object, "Null");
  LWItemID nullId = reinterpret_cast<LWItemID>(std::uintptr_t(host.scene().idOf(null)));
  Effector *effector = instance->effectors->append();
  effector->setItem(nullId);
  instance->currentEffector = effector;
  // The ids come in pairs of old and new, ended by a null old id. A null new id means that the
  // item was deleted, so this list reports one deletion and then stops.
  const LWItemID pairs[] = {nullId, nullptr, nullptr, nullptr};
  kovaChangeID(instance, pairs);
  // The effector is removed together with its item, so a selection left in place would point to
  // freed memory.
  EXPECT_EQ(instance->currentEffector, nullptr);
  EXPECT_EQ(instance->effectors->count(), 0);
}

} // namespace
