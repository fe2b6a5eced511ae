/*
 * Checks a MixerSlot's defaults, its blend and envelope rules, what cloning copies, and the host
 * handles its destruction gives back. Handles are small integers cast to the host's opaque types;
 * they are compared and recorded but never dereferenced. Tests in the plain MixerSlot suite must
 * leave no envelope or texture in a slot when it dies, while MixerSlotRelease records such
 * releases as "E<n>" and "T<n>".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_release_recorder.h"
#include "model/mixer_slot.h"

namespace {

using Released = std::vector<std::string>;

// The result is good only for identity checks: there is no channel behind the pointer.
LWChannelID channelHandle(std::uintptr_t n) {
  return reinterpret_cast<LWChannelID>(n);
}
LWItemID itemHandle(std::uintptr_t n) {
  return reinterpret_cast<LWItemID>(n);
}

TEST(MixerSlot, Defaults) {
  MixerSlot slot;
  EXPECT_EQ(slot.value(), 1.0);
  EXPECT_EQ(slot.keyValue(), 1.0);
  EXPECT_EQ(slot.drivenValue(), 1.0);
  // A blend of -1 means that blending is off; the blend test below shows how it is read.
  EXPECT_EQ(slot.blend(), -1.0);
  EXPECT_EQ(slot.mode(), SlotSource::Keyframes);
  EXPECT_EQ(slot.envelope(SlotSource::Keyframes), nullptr);
  EXPECT_EQ(slot.envelope(SlotSource::DrivenKey), nullptr);
  EXPECT_EQ(slot.maskTexture(), nullptr);
  EXPECT_EQ(slot.driverChannel(), nullptr);
  EXPECT_EQ(slot.driverItem(), LWITEM_NULL);
  EXPECT_STREQ(slot.channelName(), "");
  EXPECT_STREQ(slot.channelGroupName(), "");
}

// Only the value -1 is tested as off, giving amount 0 and switch 0. A blend of 0 also has amount 0
// but its switch is 1, and -0.5 is on and passes through unchanged, so neither the sign nor the
// amount tells whether blending is on.
TEST(MixerSlot, BlendAmountAndSwitch) {
  struct Case {
    double blend;
    double amount;
    double on;
  };
  for (const Case &c : {Case{-1.0, 0.0, 0.0}, Case{0.25, 0.25, 1.0}, Case{0.0, 0.0, 1.0},
                        Case{-0.5, -0.5, 1.0}, Case{1.0, 1.0, 1.0}}) {
    MixerSlot slot;
    slot.setBlend(c.blend);
    EXPECT_EQ(slot.blendAmount(), c.amount) << c.blend;
    EXPECT_EQ(slot.blendOn(), c.on) << c.blend;
  }
  MixerSlot fresh;
  EXPECT_EQ(fresh.blendAmount(), 0.0);
  EXPECT_EQ(fresh.blendOn(), 0.0);
}

TEST(MixerSlot, EnvelopesByIndex) {
  MixerSlot slot;
  LWEnvelopeID keyed = reinterpret_cast<LWEnvelopeID>(std::uintptr_t{10});
  LWEnvelopeID driven = reinterpret_cast<LWEnvelopeID>(std::uintptr_t{11});
  // SlotSource doubles as an index with two valid values. Setting through 2 or -1 must store
  // nothing, and reading through 2 gives null.
  slot.setEnvelope(keyed, SlotSource(2));
  slot.setEnvelope(keyed, SlotSource(-1));
  EXPECT_EQ(slot.envelope(SlotSource::Keyframes), nullptr);
  EXPECT_EQ(slot.envelope(SlotSource::DrivenKey), nullptr);
  slot.setEnvelope(keyed, SlotSource::Keyframes);
  slot.setEnvelope(driven, SlotSource::DrivenKey);
  EXPECT_EQ(slot.envelope(SlotSource::Keyframes), keyed);
  EXPECT_EQ(slot.envelope(SlotSource::DrivenKey), driven);
  EXPECT_EQ(slot.envelope(SlotSource(2)), nullptr);
  // Given back before the slot dies, so no host is needed to destroy them.
  slot.setEnvelope(nullptr, SlotSource::Keyframes);
  slot.setEnvelope(nullptr, SlotSource::DrivenKey);
}

// H, P and B select the first, second and third component. The match is case-sensitive, and an
// unknown letter gives 0 instead of an error.
TEST(MixerSlot, RotationByAxisLetter) {
  MixerSlot slot;
  slot.setDriverRotation(Vec3(0.5, -1.25, 2.0));
  EXPECT_EQ(slot.rotationOf('H'), 0.5);
  EXPECT_EQ(slot.rotationOf('P'), -1.25);
  EXPECT_EQ(slot.rotationOf('B'), 2.0);
  EXPECT_EQ(slot.rotationOf('h'), 0.0);
  EXPECT_EQ(slot.rotationOf('X'), 0.0);
}

TEST(MixerSlot, DriverIsSetTogetherOrItemAlone) {
  MixerSlot slot;
  slot.setDriver(channelHandle(3), itemHandle(0x10000001));
  EXPECT_EQ(slot.driverChannel(), channelHandle(3));
  EXPECT_EQ(slot.driverItem(), itemHandle(0x10000001));
  // Changing the item alone keeps the channel set before it.
  slot.setDriverItem(itemHandle(0x10000002));
  EXPECT_EQ(slot.driverChannel(), channelHandle(3));
  EXPECT_EQ(slot.driverItem(), itemHandle(0x10000002));
}

class MixerSlotRelease : public HostReleaseTest {};

TEST_F(MixerSlotRelease, CloneCopiesTheMixFieldsButNoHostObjects) {
  MixerSlot *head = new MixerSlot;
  MixerSlot *source = head->append();
  source->setMorphName("smile");
  source->setValue(0.4);
  source->setDriver(channelHandle(7), itemHandle(0x20000000));
  source->setMode(SlotSource::DrivenKey);
  source->setChannelName("Position.X");
  source->setFrame(33.0);
  source->setEnvelope(envelopeHandle(1), SlotSource::Keyframes);
  source->setEnvelope(envelopeHandle(2), SlotSource::DrivenKey);
  source->setMaskTexture(textureHandle(3));

  // cloneSlot appends the copy to the list it is called on and returns it. This one is taken
  // before the blend is set, so it shows that the off value is carried over too.
  MixerSlot *blendOff = head->cloneSlot(source);
  source->setBlend(0.5);
  MixerSlot *blended = head->cloneSlot(source);
  EXPECT_EQ(head->cloneSlot(nullptr), nullptr);
  // The source and its two clones; the head is not counted and the null clone added nothing.
  EXPECT_EQ(head->count(), 3);

  EXPECT_EQ(blendOff->blend(), -1.0);
  EXPECT_EQ(blended->blend(), 0.5);
  EXPECT_STREQ(blended->morphName(), "smile");
  EXPECT_EQ(blended->value(), 0.4);
  EXPECT_EQ(blended->driverChannel(), channelHandle(7));
  EXPECT_EQ(blended->driverItem(), itemHandle(0x20000000));
  EXPECT_EQ(blended->mode(), SlotSource::DrivenKey);
  // Envelopes and texture stay with the source. If a clone shared the handles, both slots would
  // release them on deletion.
  EXPECT_EQ(blended->envelope(SlotSource::Keyframes), nullptr);
  EXPECT_EQ(blended->envelope(SlotSource::DrivenKey), nullptr);
  EXPECT_EQ(blended->maskTexture(), nullptr);
  EXPECT_STREQ(blended->channelName(), "");
  // The source's frame of 33 and its channel name are not carried over either.
  EXPECT_EQ(blended->frame(), -100000.0);

  delete head;
  // Three handles for three slots: the clones had nothing to release, and the source gave back
  // each of its own once.
  EXPECT_EQ(released, (Released{"T3", "E2", "E1"}));
}

TEST_F(MixerSlotRelease, DestroyingAListReleasesTextureThenDrivenThenKeyEnvelope) {
  MixerSlot *head = new MixerSlot;
  MixerSlot *first = head->append();
  first->setEnvelope(envelopeHandle(1), SlotSource::Keyframes);
  first->setEnvelope(envelopeHandle(2), SlotSource::DrivenKey);
  first->setMaskTexture(textureHandle(3));
  // A slot without handles in the middle must neither add a release nor stop the walk to the third
  // slot.
  head->append();
  MixerSlot *third = head->append();
  third->setEnvelope(envelopeHandle(4), SlotSource::Keyframes);
  delete head;
  EXPECT_EQ(released, (Released{"T3", "E2", "E1", "E4"}));
}

TEST_F(MixerSlotRelease, UnlinkAndDeleteReleasesOnlyThatSlot) {
  MixerSlot *head = new MixerSlot;
  head->append()->setEnvelope(envelopeHandle(1), SlotSource::Keyframes);
  MixerSlot *second = head->append();
  second->setEnvelope(envelopeHandle(2), SlotSource::DrivenKey);
  // The slot is unlinked before it is destroyed, so the head's later deletion does not reach it
  // again.
  second->unlinkAndDelete();
  EXPECT_EQ(released, (Released{"E2"}));
  delete head;
  EXPECT_EQ(released, (Released{"E2", "E1"}));
}

TEST_F(MixerSlotRelease, MissingHostTablesReleaseNothing) {
  // Cleared after the fixture's set-up, which puts the tables back when the test ends. With no
  // table to call through, the destructor has to skip the release and still finish.
  g_host.envelopeFuncs = nullptr;
  g_host.textureFuncs = nullptr;
  MixerSlot *slot = new MixerSlot;
  slot->setEnvelope(envelopeHandle(1), SlotSource::Keyframes);
  slot->setMaskTexture(textureHandle(2));
  delete slot;
  EXPECT_TRUE(released.empty());
}

} // namespace
