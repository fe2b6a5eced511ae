// What newTime fixes for a frame besides slot values: effectors, counts, panels.
#include <climits>

#include "deform_fixture.h"
#include "host/callbacks.h"
#include "host/services.h"
#include "model/mixer_records.h"
#include "panels/panel_model.h"

namespace {

using FrameUpdate = DeformTest;

// Each scale is different, so the expected size of 2 can only come from channel 6, the X scale.
// The position is the ball's (4, 2, 3) less the face's (1, 2, 3), which gives (3, 0, 0).
TEST_F(FrameUpdate, EffectorsArePlacedInTheObjectAndSizedByXScale) {
  simhost::Item &ball = addItem(simhost::ItemKind::Object, "ball");
  setChannel(ball, 0, 4.0);
  setChannel(ball, 1, 2.0);
  setChannel(ball, 2, 3.0);
  setChannel(ball, 6, 2.0);
  setChannel(ball, 7, 5.0);
  setChannel(ball, 8, 7.0);
  setChannel(*face, 0, 1.0);
  setChannel(*face, 1, 2.0);
  setChannel(*face, 2, 3.0);
  Effector *effector = instance->effectors->append();
  effector->setItem(idOf(ball));

  EXPECT_EQ(kovaNewTime(instance, 3, 0.1), nullptr);

  expectNear(effector->position(), Vec3(3, 0, 0));
  EXPECT_DOUBLE_EQ(effector->size(), 2.0);
  EXPECT_DOUBLE_EQ(instance->currentFrame, 3.0);
  EXPECT_DOUBLE_EQ(instance->currentTime, 0.1);
}

// Two keys on the same morph count as two. The slot standing for the group counts as one and the
// member inside the group adds nothing, so the slot count is 2 and not 3.
TEST_F(FrameUpdate, CountsKeysAndSlotsButNotGroupMembers) {
  addKey("smile", 0, 1);
  addKey("smile", 10, 1);
  addSlot("smile", 1);
  addSlot("G:g", 1);
  MorphGroup *group = instance->groups->append();
  group->setName("G:g");
  group->addSlot(new MixerSlot);
  newFrame(1);
  EXPECT_EQ(instance->keyCount, 2);
  EXPECT_EQ(instance->slotCount, 2);
}

TEST_F(FrameUpdate, GroupMembersGetTheirValuesToo) {
  MorphGroup *group = instance->groups->append();
  MixerSlot *member = new MixerSlot;
  // A stale value that the frame must overwrite: if newTime passed over group members, 0.3 would
  // still be there.
  member->setValue(0.3);
  group->addSlot(member);
  newFrame(1);
  EXPECT_DOUBLE_EQ(member->value(), 1.0);
}

class FramePanels : public DeformTest {
protected:
  void SetUp() override {
    DeformTest::SetUp();
    instance->panel = g_host.panelFuncs->create("Kova", nullptr);
    instance->sheetPanel = g_host.panelFuncs->create("kovaSheet", nullptr);
    LWPanControlDesc desc{};
    slider = g_host.panelFuncs->addControl(instance->panel, "SliderControl", &desc, "intensity");
    instance->mixerControls[2] = slider;
  }

  static simhost::PanelRecord *record(LWPanelID panel) {
    return reinterpret_cast<simhost::PanelRecord *>(panel);
  }
  int sliderValue() { return static_cast<simhost::ControlRecord *>(slider)->intValue; }

  LWControl *slider = nullptr;
};

TEST_F(FramePanels, OpenPanelsAreRedrawnAndTheSliderShowsTheSlotInPercent) {
  MixerSlot *slot = addSlot("smile", 1.0);
  slot->setKeyValue(0.567);
  instance->currentSlot = slot;
  newFrame(1);
  EXPECT_EQ(record(instance->panel)->drawCount, 1);
  EXPECT_EQ(record(instance->sheetPanel)->drawCount, 1);
  // The percentage is cut towards zero, not rounded: 0.567 gives 56.7 and shows 56, and -0.567
  // shows -56. Values beyond the range of int must stop at its limits, because converting such a
  // double directly is undefined in C++.
  EXPECT_EQ(sliderValue(), 56);
  struct Case {
    double value;
    int percent;
  } cases[] = {{-0.567, -56}, {1.5, 150},       {0.009, 0},
               {-0.009, 0},   {1e300, INT_MAX}, {-1e300, INT_MIN}};
  for (const Case &c : cases) {
    slot->setKeyValue(c.value);
    newFrame(1);
    EXPECT_EQ(sliderValue(), c.percent) << c.value;
  }
}

// The slot has a value of 0.5, but with no current slot the slider keeps its 0.
TEST_F(FramePanels, NothingIsShownWithoutACurrentSlotOrPanels) {
  addSlot("smile", 1.0)->setKeyValue(0.5);
  newFrame(1);
  EXPECT_EQ(sliderValue(), 0);
  LWPanelID panel = instance->panel;
  instance->panel = nullptr;
  instance->sheetPanel = nullptr;
  newFrame(2);
  // Still 1 from the first frame: once the instance has no panel, the second frame must not redraw
  // the old one, which is reached here through the saved handle.
  EXPECT_EQ(record(panel)->drawCount, 1);
  instance->panel = panel;
}

TEST_F(FrameUpdate, IgnoresANullInstance) {
  EXPECT_EQ(kovaNewTime(nullptr, 1, 0.1), nullptr);
}

} // namespace
