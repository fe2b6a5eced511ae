// A slot's value each frame: keyframes, driven keys, blends and the held value.
#include "model/slot_envelopes.h"

#include <cmath>

#include "deform_fixture.h"
#include "host/callbacks.h"
#include "host/services.h"
#include "model/mixer_records.h"
#include "services/handles.h"

namespace {

// A slot's value is built from two inputs: the keyframe envelope read at the time, and a driver
// channel passed through the driven-key curve. Blend and mode then decide which input shows, or
// how they mix. The first test calls updateValue on a bare slot; the others go through newFrame,
// which updates the instance's slots and also clears suspendUpdate once the frame changes.
const double quarterPi = 0.78539816339744831;

using SlotUpdate = DeformTest;

// At a blend of exactly -1 the mode chooses: 0 the key value, 1 the driven value, and the other
// modes tried give 1.0. Otherwise the mode is ignored and the value is blend * key + (1 - blend) *
// driven, so 0.25 gives 0.05 + 0.6 = 0.65. The result is not clamped: -0.999 gives about 1.399.
TEST_F(SlotUpdate, BlendOffSelectsByModeAnyOtherBlendMixes) {
  struct Case {
    double blend;
    int mode;
    double value;
  } cases[] = {
      {-1.0, 0, 0.2},
      {-1.0, 1, 0.8},
      {-1.0, 2, 1.0},
      {-1.0, -1, 1.0},
      {0.0, 0, 0.8},
      {1.0, 1, 0.2},
      {0.25, 0, 0.25 * 0.2 + 0.75 * 0.8},
      {-0.999, 0, -0.999 * 0.2 + 1.999 * 0.8},
  };
  for (const Case &c : cases) {
    MixerSlot slot;
    slot.setKeyValue(0.2);
    slot.setDrivenValue(0.8);
    slot.setBlend(c.blend);
    slot.setMode(SlotSource(c.mode));
    slot.updateValue(0.0);
    EXPECT_DOUBLE_EQ(slot.value(), c.value) << "blend " << c.blend << " mode " << c.mode;
  }
}

TEST_F(SlotUpdate, WithoutEnvelopesAHandSetValueLastsOnlyWhileSuspended) {
  MixerSlot *slot = addSlot("smile", 0.3);
  instance->suspendUpdate = 1;
  newFrame(0); // the frame the instance already shows: nothing is let go
  EXPECT_DOUBLE_EQ(slot->value(), 0.3);
  EXPECT_EQ(instance->suspendUpdate, 1);
  newFrame(0);
  EXPECT_DOUBLE_EQ(slot->value(), 0.3);
  // The changed frame ends the hold, and a slot without envelopes falls back to 1.0.
  newFrame(1);
  EXPECT_EQ(instance->suspendUpdate, 0);
  EXPECT_DOUBLE_EQ(slot->value(), 1.0);
  // With the hold gone, even a repeat of the same frame recomputes the slot and drops the hand-set
  // 0.3.
  slot->setValue(0.3);
  newFrame(1);
  EXPECT_DOUBLE_EQ(slot->value(), 1.0);
}

// No slot need be shown: a held value set in a panel since closed, or on a
// group member whose panel is gone, is let go all the same.
TEST_F(SlotUpdate, ANewFrameLetsGoWhateverIsShown) {
  MixerSlot *slot = addSlot("smile", 0.3);
  instance->suspendUpdate = 1;
  newFrame(5);
  EXPECT_EQ(instance->suspendUpdate, 0);
  EXPECT_DOUBLE_EQ(slot->value(), 1.0);
}

TEST_F(SlotUpdate, KeyframeEnvelopeIsReadAtTheTime) {
  MixerSlot *slot = addSlot("smile", 1.0);
  slot->setEnvelope(envelopeWithKeys({{0.0, 0.0}, {1.0, 0.5}}), SlotSource::Keyframes);
  newFrame(16); // half a second
  EXPECT_DOUBLE_EQ(slot->keyValue(), 0.25);
  EXPECT_DOUBLE_EQ(slot->value(), 0.25);
}

class DrivenSlot : public DeformTest {
protected:
  void SetUp() override {
    DeformTest::SetUp();
    head = &addItem(simhost::ItemKind::Object, "head");
    ball = &addItem(simhost::ItemKind::Object, "ball");
    head->target = ball;
    // Below and ahead of the head: the aimed pitch is 45 degrees down.
    setChannel(*ball, 1, -1.0);
    setChannel(*ball, 2, 1.0);
    // The channel keeps 0.7 while the aimed pitch is about 0.785, so a slot's value tells which of
    // the two was read. The bank in channel 5 is not governed by the target.
    setChannel(*head, 4, 0.7);
    setChannel(*head, 5, 0.25);
  }

  // A driven slot showing its driven value, whose curve is the identity.
  MixerSlot *drivenBy(simhost::Item &item, int channel, bool withItem = true) {
    MixerSlot *slot = addSlot("smile", 1.0);
    slot->setEnvelope(envelopeWithKeys({{-10.0, -10.0}, {10.0, 10.0}}), SlotSource::DrivenKey);
    slot->setMode(SlotSource::DrivenKey);
    // Without the item the slot still has its channel, but nothing whose aimed rotation it could
    // ask the host for.
    slot->setDriver(simhost::toHandle(item.channels[std::size_t(channel)]),
                    withItem ? idOf(item) : LWITEM_NULL);
    return slot;
  }

  simhost::Item *head = nullptr, *ball = nullptr;
};

TEST_F(DrivenSlot, ControlledRotationComesFromTheHostKeyframedFromTheChannel) {
  MixerSlot *pitch = drivenBy(*head, 4);
  MixerSlot *bank = drivenBy(*head, 5);
  MixerSlot *noItem = drivenBy(*head, 4, false);
  newFrame(1);
  EXPECT_NEAR(pitch->value(), quarterPi, 1e-9);
  EXPECT_NEAR(pitch->driverRotation().y, quarterPi, 1e-9);
  EXPECT_DOUBLE_EQ(bank->value(), 0.25);
  EXPECT_NEAR(noItem->value(), 0.7, 1e-12);
}

TEST_F(DrivenSlot, ShortRotationNamesAreReadFromTheChannel) {
  // The item is still the aimed head, yet the result is this channel's 0.1: the host's rotation
  // replaces a channel only if its name is recognised.
  simhost::Channel &shortName = head->group->addChannel("Rot.P");
  shortName.constant = 0.1;
  MixerSlot *slot = drivenBy(*head, 4);
  slot->setDriver(simhost::toHandle(&shortName), idOf(*head));
  newFrame(1);
  EXPECT_NEAR(slot->value(), 0.1, 1e-12);
}

TEST_F(DrivenSlot, PositionDriverIsTheChannelNotTheWorldPosition) {
  simhost::Item &parent = addItem(simhost::ItemKind::Object, "parent");
  setChannel(parent, 0, 5.0);
  ASSERT_TRUE(host.scene().setParent(*head, &parent));
  setChannel(*head, 0, 1.5);
  MixerSlot *slot = drivenBy(*head, 0);
  newFrame(1);
  // The world position, 5 + 1.5, is recorded on the slot, but the curve is fed the channel's own
  // 1.5.
  EXPECT_DOUBLE_EQ(slot->driverPosition().x, 6.5);
  EXPECT_DOUBLE_EQ(slot->value(), 1.5);
}

TEST_F(DrivenSlot, WithoutAChannelTheLastDrivenValueStays) {
  MixerSlot *slot = drivenBy(*head, 0);
  // An item alone drives nothing: with no channel to read, the driven value is not recomputed and
  // the 0.4 set below survives the frame.
  slot->setDriver(nullptr, idOf(*head));
  slot->setDrivenValue(0.4);
  newFrame(1);
  EXPECT_DOUBLE_EQ(slot->value(), 0.4);
}

} // namespace
