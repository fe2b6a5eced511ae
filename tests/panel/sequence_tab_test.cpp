// The "sequence" tab through the user's hands: keys added, selected, edited
// and shifted, the sequence settings, and what the evaluation then gives.
#include "panel/main_panel.h"
#include "panel/sequence_tab.h"
#include "sequence_fixture.h"

namespace {

using simhost::ControlState;
using Names = std::vector<std::string>;

const Vec3 up(0, 1, 0), side(1, 0, 0), back(0, 0, 1), lift(0, 0, -1);

Vec3 mix(double a, const Vec3 &p, double b, const Vec3 &q) {
  return Vec3(a * p.x + b * q.x, a * p.y + b * q.y, a * p.z + b * q.z);
}

using SequenceTab = SequenceTabTest;

TEST_P(SequenceTabAtRate, AddMorphKeysTheCurrentFrameAndTheEvaluationShowsItAtOnce) {
  choose("interpolation", "linear");
  frame(10);
  addMorph("up");
  // No frame change since: the key counts for the evaluation already.
  expectVec(displaced(0), up, "one key");
  set("intensity", 40);
  expectVec(displaced(0), mix(0.4, up, 0, up), "intensity 40");
  frame(20);
  addMorph("side");
  EXPECT_EQ(control("intensity").intValue, 100); // the new key's, not the last one's
  frame(12);
  addMorph("back");

  EXPECT_EQ(keyNames(), (Names{"up", "back", "side"}));
  EXPECT_STREQ(instance->currentKey->morphName(), "back");
  EXPECT_EQ(control("Morph List").intValue, 1);
  EXPECT_EQ(control("frame").intValue, 12);
  EXPECT_EQ(simhost::readListTable(control("Morph List")).rows[1], (Names{"back", "12", "100"}));
  EXPECT_EQ(marked(), Names{}); // adding marks nothing
  expectVec(displaced(0), back, "frame 12");
  frame(11);
  expectVec(displaced(0), mix(0.4 * 0.5, up, 0.5, back), "frame 11");
  frame(16);
  expectVec(displaced(0), mix(0.5, back, 0.5, side), "frame 16");
}

// Keys at 0, 10 and 20, looped and delayed by the weight map: point 0 has
// weight 1, point 1 weight 0.
TEST_P(SequenceTabAtRate, LoopTimeWeightOffsetAndInverseMapReachTheEvaluation) {
  addKeys({{0, "up"}, {10, "side"}, {20, "back"}});
  set("Loop sequence", 1);
  EXPECT_EQ(instance->loopSequence, 1);
  frame(25);
  expectVec(displaced(0), mix(0.5, up, 0.5, side), "frame 25 loops to 5");
  frame(20);
  expectVec(displaced(0), back, "no wrap on the last key's frame");
  frame(41);
  expectVec(displaced(0), mix(0.9, up, 0.1, side), "frame 41 loops to 1");

  choose("time weight", "w");
  set("time offset", 10);
  EXPECT_EQ(instance->timeOffset, 10);
  frame(15);
  expectVec(displaced(0), mix(0.5, up, 0.5, side), "weight 1: ten frames late");
  expectVec(displaced(1), mix(1, Vec3(1, 0, 0), 0, up), "weight 0: on time, no morph");
  set("inverse map", 1);
  expectVec(displaced(0), mix(0.5, side, 0.5, back), "inverted: on time");
  // Point 1 (weight 0, inverted to 1) reads frame 5 of its "up"-only maps.
  expectVec(displaced(1), Vec3(1, 0.5 * 2, 0), "inverted: ten frames late");
}

INSTANTIATE_TEST_SUITE_P(ArtistsRates, SequenceTabAtRate,
                         ::testing::Values(24.0, 25.0, 29.97, 30.0, 60.0));

struct InterpolationCase {
  const char *entry;
  int code;
};

TEST_F(SequenceTab, InterpolationEntriesStoreTheirCodesAndTcbWidensTheList) {
  const InterpolationCase cases[] = {{"TCB", 5},         {"none", 0},     {"linear", 1},
                                     {"catmull-rom", 3}, {"b-spline", 4}, {"TCB", 5}};
  frame(3);
  addMorph("up");
  instance->currentKey->setValue(0.756);
  instance->currentKey->setFrame(-3.7);
  instance->currentKey->setTcb(0.55, -0.19, 1);
  for (const InterpolationCase &c : cases) {
    int updates = host.instanceUpdates(instance);
    choose("interpolation", c.entry);
    EXPECT_EQ(instance->interpolation, Interpolation(c.code)) << c.entry;
    EXPECT_EQ(host.instanceUpdates(instance), updates + 1) << c.entry;
    bool tcb = c.code == 5;
    EXPECT_EQ(control("TCB").state(), tcb ? ControlState::shown : ControlState::ghosted);
    simhost::ListTable table = simhost::readListTable(control("Morph List"));
    EXPECT_EQ(table.widths[0], tcb ? 120 : 160) << c.entry;
    EXPECT_EQ(table.rows[0],
              tcb ? (Names{"up", "-3", "75", "5", "-1", "10"}) : (Names{"up", "-3", "75"}))
        << c.entry;
    if (tcb) {
      EXPECT_EQ(table.columns, (Names{"morph name", "frame", "%", "T", "C", "B"}));
    }
  }
  // Without a current key, TCB interpolation leaves the field ghosted.
  instance->currentKey = nullptr;
  choose("interpolation", "linear");
  choose("interpolation", "TCB");
  EXPECT_EQ(control("TCB").state(), ControlState::ghosted);
  EXPECT_EQ(interpolationEntry(Interpolation::NoCurve),
            0); // the one code without an entry shows "none"
}

TEST_F(SequenceTab, ClicksMarkOneKeyAddOrRemoveWithCtrlAndRunsWithShift) {
  addKeys({{0, "up"}, {10, "side"}, {20, "back"}, {30, "lift"}});
  click(1);
  EXPECT_EQ(marked(), Names{"side"});
  click(3, IQ_CTRL);
  EXPECT_EQ(marked(), (Names{"side", "lift"}));
  click(1, IQ_CTRL);
  EXPECT_EQ(marked(), Names{"lift"});
  EXPECT_STREQ(instance->currentKey->morphName(), "side");
  click(0, IQ_SHIFT); // from "side" back to "up"
  EXPECT_EQ(marked(), (Names{"up", "side"}));
  click(3, IQ_SHIFT); // from "up" on to "lift"
  EXPECT_EQ(marked(), (Names{"up", "side", "back", "lift"}));
  click(2, IQ_SHIFT | IQ_CTRL); // ctrl wins: toggles "back" only
  EXPECT_EQ(marked(), (Names{"up", "side", "lift"}));
  click(2);
  EXPECT_EQ(marked(), Names{"back"});
  EXPECT_EQ(control("frame").intValue, 20);
  for (const char *bound : {"intensity", "frame", "Replace morph"})
    EXPECT_EQ(control(bound).state(), ControlState::shown) << bound;
}

// Past the last key, or at -1, the value of a list that marks no row (as
// the "Effectors List" has it): no key is left to edit unseen.
TEST_F(SequenceTab, AClickPastTheLastKeyOrAtNoRowLeavesNoKeyToEdit) {
  addKeys({{0, "up"}, {10, "side"}});
  for (int row : {2, -1}) {
    click(0);
    set("intensity", 70);
    auto *list = static_cast<simhost::ControlRecord *>(instance->seqControls[kSeqMorphList]);
    list->intValue = row;
    onMorphListEvent(list, instance);
    EXPECT_EQ(instance->currentKey, nullptr) << row;
    EXPECT_EQ(marked(), Names{}) << row;
    EXPECT_EQ(actions.find(simhost::controlRef("intensity"), simhost::FindIn::anyState).intValue,
              70); // the sliders stay
    for (const char *bound : {"intensity", "frame", "Replace morph", "TCB"})
      EXPECT_EQ(actions.find(simhost::controlRef(bound), simhost::FindIn::anyState).state(),
                ControlState::ghosted)
          << bound;
    // The rows need a key: an event without one changes nothing.
    onValueChanged(instance->seqControls[kSeqIntensity], instance);
    EXPECT_DOUBLE_EQ(instance->keys->nextKey()->value(), 0.7);
  }
}

TEST_F(SequenceTab, MovingAKeysFramePastItsNeighbourResortsAndTheListFollows) {
  addKeys({{10, "up"}, {20, "side"}, {30, "back"}});
  click(0);
  set("frame", 25);
  EXPECT_EQ(keyNames(), (Names{"side", "up", "back"}));
  EXPECT_EQ(control("Morph List").intValue, 1);
  EXPECT_EQ(simhost::readListTable(control("Morph List")).rows[1][1], "25");
  frame(25);
  expectVec(displaced(0), up);
}

TEST_F(SequenceTab, IntensityTakesCtrlAndShiftClicksAndTcbIsKeptWithinOne) {
  choose("interpolation", "TCB");
  addMorph("up");
  set("intensity", 80);
  EXPECT_DOUBLE_EQ(instance->currentKey->value(), 0.8);
  actions.hold(IQ_CTRL);
  set("intensity", 55);
  EXPECT_DOUBLE_EQ(instance->currentKey->value(), 0.0);
  EXPECT_EQ(control("intensity").intValue, 0);
  actions.hold(IQ_SHIFT);
  set("intensity", 55);
  actions.hold(0);
  EXPECT_DOUBLE_EQ(instance->currentKey->value(), 1.0);
  EXPECT_EQ(control("intensity").intValue, 100);

  actions.setVector(control("TCB"), {2, -3, 0.5});
  const Vec3 &tcb = instance->currentKey->tcb();
  EXPECT_EQ((std::array{tcb.x, tcb.y, tcb.z}), (std::array{1.0, -1.0, 0.5}));
  EXPECT_EQ(control("TCB").floatVector, (std::array{1.0, -1.0, 0.5}));
}

TEST_F(SequenceTab, ReplaceMorphRenamesTheCurrentKeyOnly) {
  addKeys({{0, "up"}, {10, "side"}});
  click(0);
  choose("Replace morph", "back");
  EXPECT_EQ(keyNames(), (Names{"back", "side"}));
  frame(0);
  expectVec(displaced(0), back);
  // An entry beyond the name list (a stale pop-down) changes nothing.
  auto *replace = static_cast<simhost::ControlRecord *>(instance->seqControls[kSeqReplaceMorph]);
  auto *add = static_cast<simhost::ControlRecord *>(instance->seqControls[kSeqAddMorph]);
  replace->intValue = add->intValue = instance->morphMapCount;
  onSequenceReplaceMorph(replace, instance);
  onSequenceAddMorph(add, instance);
  EXPECT_EQ(keyNames(), (Names{"back", "side"}));
}

TEST_F(SequenceTab, ShiftFramesMovesEveryKeyByATenthOfTheDragUnlessTwoAreMarked) {
  addKeys({{0, "up"}, {10, "side"}, {20, "back"}});
  click(1); // one marked key: every key moves
  drag({1, 5, 12});
  std::vector<double> frames = keyFrames();
  EXPECT_NEAR(frames[0], 1.2, 1e-12);
  EXPECT_NEAR(frames[1], 11.2, 1e-12);
  EXPECT_NEAR(frames[2], 21.2, 1e-12);
  EXPECT_EQ(instance->keys->frame(), MorphKey::kHeadFrame); // as after a save and load
  EXPECT_EQ(control("frame").intValue, 11);                 // follows the current key
  drag({0, 10}); // a new drag starts from 0, not from the last 12
  drag({1, 3});
  EXPECT_NEAR(keyFrames()[0], 1.2 + 1.0 + 0.3, 1e-12);

  click(0);
  click(2, IQ_CTRL);
  drag({-1, -20});
  frames = keyFrames();
  EXPECT_NEAR(frames[0], 2.5 - 2.0, 1e-12);
  EXPECT_NEAR(frames[1], 12.5, 1e-12);
  EXPECT_NEAR(frames[2], 22.5 - 2.0, 1e-12);
}

// Two marked keys dragged past an unmarked one. A list left in that order
// is read in the wrong spans (the evaluation walks it forward), so the shift
// puts the keys back in frame order and has the host evaluate again.
TEST_F(SequenceTab, ShiftedKeysStayInFrameOrderAndEvaluateAtTheirNewFrames) {
  addKeys({{0, "up"}, {10, "side"}, {20, "back"}, {30, "lift"}});
  click(1);
  click(2, IQ_CTRL);
  int updates = host.instanceUpdates(instance);
  drag({1, 150}); // 0.1 and 14.9 frames: "side" to 25, "back" to 35
  EXPECT_EQ(host.instanceUpdates(instance), updates + 2);
  EXPECT_EQ(keyNames(), (Names{"up", "side", "lift", "back"}));
  EXPECT_EQ(control("Morph List").intValue, 3); // the current key, "back"
  frame(30);
  expectVec(displaced(0), lift, "frame 30: the unmoved key");
  frame(33);
  expectVec(displaced(0), mix(0.4, lift, 0.6, back), "frame 33");

  // The same keys out of order: frame 30 falls in the span "side" to "back".
  MorphKey *liftKey = instance->keys->nextKey()->nextKey()->nextKey();
  liftKey->swapWith(liftKey->nextKey());
  frame(30);
  expectVec(displaced(0), mix(0.5, side, 0.5, back), "out of order");
}

} // namespace
