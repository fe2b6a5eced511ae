// The envelopes behind slot values: their names, their group and their events.
#include "model/slot_envelopes.h"

#include "deform_fixture.h"
#include "host/services.h"
#include "model/mixer_records.h"
#include "scene/envelope.h"
#include "services/handles.h"

namespace {

// The tests call makeEnvelope, onEnvelopeEvent and renameEnvelopes on a live instance and check
// what arrives in the simulated host, turning each returned handle back into its channel to read
// its name and group. The instance carries state from one call to the next: envelopeSerial moves
// on with each envelope made, and channelGroup is reused once it is set.
simhost::Channel *channelOf(LWEnvelopeID envelope) {
  return simhost::fromEnvelopeHandle(envelope);
}

using SlotEnvelopes = DeformTest;

TEST_F(SlotEnvelopes, NamesCarryInstanceKindMorphAndRunningNumber) {
  // The two numbers land in different places: serial goes into the prefix "KV2", while
  // envelopeSerial is the running number at the end.
  instance->serial = 2;
  instance->envelopeSerial = 2;
  LWEnvelopeID keyed = makeEnvelope(instance, SlotSource::Keyframes, "jaw");
  LWEnvelopeID driven = makeEnvelope(instance, SlotSource::DrivenKey, "brow");
  // A kind that is neither of the two named ones gets the letter D, and a null morph name leaves
  // its field empty, hence the double colon in "KV2:D::4".
  LWEnvelopeID unnamed = makeEnvelope(instance, SlotSource(7), nullptr);
  ASSERT_TRUE(keyed && driven && unnamed);
  EXPECT_EQ(channelOf(keyed)->name, "KV2:K:jaw:2");
  EXPECT_EQ(channelOf(driven)->name, "KV2:D:brow:3");
  EXPECT_EQ(channelOf(unnamed)->name, "KV2:D::4");
  EXPECT_EQ(instance->envelopeSerial, 5);
  for (LWEnvelopeID envelope : {keyed, driven, unnamed})
    g_host.envelopeFuncs->destroy(envelope);
}

TEST_F(SlotEnvelopes, LiveInTheObjectsChannelGroupFetchedOnce) {
  LWEnvelopeID first = makeEnvelope(instance, SlotSource::Keyframes, "jaw");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(channelOf(first)->group, face->group);
  EXPECT_EQ(instance->channelGroup, simhost::toHandle(face->group));

  // Once fetched, the group is kept even if the object's group would differ.
  simhost::ChannelGroup &elsewhere = host.scene().rootGroup().addGroup("elsewhere");
  // Overwriting the stored handle shows that it is what the next call reads; a fresh fetch would
  // put the second envelope back in the object's group.
  instance->channelGroup = simhost::toHandle(&elsewhere);
  LWEnvelopeID second = makeEnvelope(instance, SlotSource::Keyframes, "jaw");
  EXPECT_EQ(channelOf(second)->group, &elsewhere);
  g_host.envelopeFuncs->destroy(first);
  g_host.envelopeFuncs->destroy(second);
}

TEST_F(SlotEnvelopes, ChangesAskTheHostToReevaluateTheInstance) {
  LWEnvelopeID envelope = makeEnvelope(instance, SlotSource::Keyframes, "jaw");
  int before = host.instanceUpdates(instance);
  // Creating a key is enough to raise the event, so makeEnvelope must already have tied the
  // envelope to this instance.
  g_host.envelopeFuncs->createKey(envelope, 0.0, 0.5);
  EXPECT_EQ(host.instanceUpdates(instance), before + 1);
  EXPECT_EQ(onEnvelopeEvent(instance, envelope, LWEEVNT_KEY_VALUE, nullptr), 1);
  EXPECT_EQ(host.instanceUpdates(instance), before + 2);

  LWInstUpdate *saved = g_host.instanceUpdate;
  // Without the host's update function the handler skips the request but still returns 1. The
  // pointer is global, so it is put back straight afterwards.
  g_host.instanceUpdate = nullptr;
  EXPECT_EQ(onEnvelopeEvent(instance, envelope, LWEEVNT_KEY_VALUE, nullptr), 1);
  g_host.instanceUpdate = saved;
  EXPECT_EQ(host.instanceUpdates(instance), before + 2);
  g_host.envelopeFuncs->destroy(envelope);
}

TEST_F(SlotEnvelopes, RenamingKeepsTheCurveUnderTheNewMorphName) {
  MixerSlot *slot = addSlot("jaw", 1.0);
  LWEnvelopeID oldKeyed = makeEnvelope(instance, SlotSource::Keyframes, "jaw");
  g_host.envelopeFuncs->createKey(oldKeyed, 1.0, 0.25);
  slot->setEnvelope(oldKeyed, SlotSource::Keyframes);
  // The new name goes into the slot first, because renameEnvelopes is handed only the slot and
  // takes the name from there.
  slot->setMorphName("smile");

  renameEnvelopes(instance, slot);

  LWEnvelopeID renamed = slot->envelope(SlotSource::Keyframes);
  ASSERT_NE(renamed, nullptr);
  // The curve moves to a new envelope, so a handle kept from before the call no longer belongs to
  // the slot.
  EXPECT_NE(renamed, oldKeyed);
  EXPECT_EQ(channelOf(renamed)->name, "KV1:K:smile:1");
  EXPECT_DOUBLE_EQ(g_host.envelopeFuncs->evaluate(renamed, 1.0), 0.25);
  EXPECT_EQ(slot->envelope(SlotSource::DrivenKey), nullptr); // none before, none made
  // Had the old envelope stayed in the group there would be eleven channels.
  EXPECT_EQ(face->group->channels.size(), 10u); // nine motion channels and the renamed curve
}

} // namespace
