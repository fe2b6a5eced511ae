// A slot value set by hand holds until the frame changes, whatever panel,
// tab or selection changes in between, and never longer; and it holds in
// its own instance only. Slots ramp linearly from 0 at 0 s to 1 at 2 s, so
// at frame f the envelope gives f / fps / 2.
#include "model/slot_envelopes.h"
#include "mixer_ui/mixer_block.h"
#include "model/morph_group.h"
#include "sheet_fixture.h"

namespace {

int fakeSeconds = 7000;
int fakeClock() {
  return fakeSeconds;
}

const char *mainTitle = "KV (head) ver:2257";

class HeldValues : public SheetTest {
protected:
  void SetUp() override {
    SheetTest::SetUp();
    setListClock(fakeClock);
    instance->autoKey = 0;
  }
  void TearDown() override {
    setListClock(nullptr);
    SheetTest::TearDown();
  }

  void useRate(double fps) { host.scene().framesPerSecond = fps; }
  double fps() const { return host.scene().framesPerSecond; }
  double ramp(int frame) const { return frame / fps() / 2.0; }
  void frame(MixerInstance *target, int number) { kovaNewTime(target, number, number / fps()); }
  void frame(int number) { frame(instance, number); }

  static MixerSlot *withRamp(MixerSlot *slot, const char *name) {
    slot->setMorphName(name);
    LWEnvelopeFuncs *env = g_host.envelopeFuncs;
    LWEnvelopeID curve = env->create(nullptr, name, 32);
    for (double at : {0.0, 2.0}) {
      int linear = 3;
      env->keySet(curve, env->createKey(curve, at, at / 2.0), LWKEY_SHAPE, &linear);
    }
    slot->setEnvelope(curve, SlotSource::Keyframes);
    return slot;
  }
  static MixerSlot *rampSlot(MixerSlot *head, const char *name) {
    return withRamp(head->append(), name);
  }
  void clickMain(int row) {
    actions.focus(mainTitle);
    actions.clickRow(control("Morph Mixer List"), row);
  }
  // A group "G:g" with one ramping member, its reference deleted from the
  // mixer list once its panel is open: neither currentSlot nor, after the
  // panel goes, groupPanelSlot is left to tell that a value is held.
  MixerSlot *holdAMemberOfAGroupWhoseReferenceIsGone() {
    MorphGroup *group = instance->groups->append();
    group->setName("G:g");
    MixerSlot *member = new MixerSlot;
    group->addSlot(member);
    withRamp(member, "lift");
    instance->slots->append()->setMorphName("G:g");
    actions.switchTab("mixer");
    clickMain(0);
    clickMain(0);
    actions.focus(mainTitle);
    actions.key(0x20);
    actions.focus("kovaGroup-G:g");
    actions.clickRow(control("Morph Mixer List"), 0);
    actions.setNumber(control("intensity"), 40);
    return member;
  }
};

TEST_F(HeldValues, ATabRoundTripThatClosedTheGroupPanelLetsGoAtTheNextFrame) {
  useRate(29.97);
  frame(60);
  MixerSlot *member = holdAMemberOfAGroupWhoseReferenceIsGone();
  frame(60);
  EXPECT_DOUBLE_EQ(member->value(), 0.4) << "held at the same frame";
  actions.focus(mainTitle);
  actions.switchTab("sequence");
  actions.switchTab("mixer");
  frame(30);
  EXPECT_DOUBLE_EQ(member->value(), ramp(30));
}

TEST_F(HeldValues, AGroupPanelClosedByItsBoxLetsGoAtTheNextFrame) {
  useRate(24);
  frame(60);
  MixerSlot *member = holdAMemberOfAGroupWhoseReferenceIsGone();
  actions.close();
  frame(30);
  EXPECT_DOUBLE_EQ(member->value(), ramp(30));
}

TEST_F(HeldValues, ASheetDragThenAClickBelowTheRowsLetsGoAtTheNextFrame) {
  useRate(25);
  MixerSlot *slot = rampSlot(instance->slots, "lift");
  actions.switchTab("mixer");
  frame(50);
  openSheet();
  actions.focus("kovaSheet");
  click(50, 5);
  ASSERT_EQ(instance->currentSlot, slot);
  rightDrag(100, 130, 5);
  click(50, 100);
  ASSERT_EQ(instance->currentSlot, nullptr);
  frame(50);
  EXPECT_DOUBLE_EQ(slot->value(), ramp(50) + 0.3) << "held at the same frame";
  frame(20);
  EXPECT_DOUBLE_EQ(slot->value(), ramp(20));
}

// Nothing but a new frame lets go: not another slot shown, a tab round trip,
// nor the panel closed and opened again.
TEST_F(HeldValues, AValueSetByHandHoldsThroughSelectionsTabsAndPanelsUntilTheFrameChanges) {
  useRate(30);
  MixerSlot *held = rampSlot(instance->slots, "lift");
  rampSlot(instance->slots, "wave");
  actions.switchTab("mixer");
  frame(60);
  clickMain(0);
  actions.setNumber(control("intensity"), 40);
  clickMain(1);
  actions.switchTab("common");
  actions.switchTab("mixer");
  actions.close();
  open();
  frame(60);
  EXPECT_DOUBLE_EQ(held->value(), 0.4);
  frame(45);
  EXPECT_DOUBLE_EQ(held->value(), ramp(45));
}

// Two objects carry the mixer: holding a value in one panel leaves the
// other object's slots following their keys.
TEST_F(HeldValues, AValueHeldInOneInstanceFreezesNoOther) {
  useRate(60);
  simhost::Item &tail = host.scene().addItem(simhost::ItemKind::Object, "tail");
  tail.mesh = std::make_shared<simhost::Mesh>();
  tail.mesh->points = {{0, 0, 0}};
  auto *other = static_cast<MixerInstance *>(
      kovaCreate(nullptr, reinterpret_cast<LWItemID>(std::uintptr_t(0x10000001)), nullptr));
  ASSERT_TRUE(other);
  MixerSlot *mine = rampSlot(instance->slots, "lift");
  MixerSlot *theirs = rampSlot(other->slots, "lift");
  actions.switchTab("mixer");
  frame(90);
  frame(other, 90);
  clickMain(0);
  actions.setNumber(control("intensity"), 40);

  frame(other, 30);
  EXPECT_DOUBLE_EQ(theirs->value(), ramp(30));
  frame(90);
  EXPECT_DOUBLE_EQ(mine->value(), 0.4);
  frame(30);
  EXPECT_DOUBLE_EQ(mine->value(), ramp(30));
  kovaDestroy(other);
}

} // namespace
