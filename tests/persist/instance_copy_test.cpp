// Duplicating an instance: a deep copy with its own envelopes and textures
// that saves the same block as the source.
#include "persist_fixture.h"

#include "host/callbacks.h"
#include "services/handles.h"

namespace {

using nlohmann::json;

class InstanceCopy : public PersistTest {
protected:
  // The target comes first in kovaCopy. It is always a fresh instance, and the latest one created,
  // which a test below relies on when it takes instances.back().
  MixerInstance *copyOf(MixerInstance *source, simhost::Item *object = nullptr) {
    MixerInstance *copy = create(object);
    EXPECT_EQ(kovaCopy(copy, source), nullptr);
    return copy;
  }
};

TEST_F(InstanceCopy, TheCopySavesTheSameBlock) {
  MixerInstance *source = populated();
  // The current effector and slot point into the source's own lists. The copy must start with null
  // here, or it would hold pointers to elements that go away with the source.
  source->currentEffector = nth(source->effectors, 0);
  source->currentSlot = nth(source->slots, 0);
  json block = save(source);
  MixerInstance *copy = copyOf(source);
  EXPECT_EQ(save(copy), block);
  // Copying must leave the source as it was, so its block is compared again.
  EXPECT_EQ(save(source), block);
  EXPECT_EQ(copy->currentEffector, nullptr);
  EXPECT_EQ(copy->currentSlot, nullptr);
}

TEST_F(InstanceCopy, KeepsItsEnvelopesAndMaskWhenTheSourceIsDestroyed) {
  MixerInstance *source = populated();
  json block = save(source);
  MixerInstance *copy = copyOf(source);
  // Read before the source is destroyed, while its slot can still be asked. A different handle
  // shows that the copy has an envelope of its own.
  LWEnvelopeID sourceCurve = nth(source->slots, 0)->envelope(SlotSource::Keyframes);
  EXPECT_NE(nth(copy->slots, 0)->envelope(SlotSource::Keyframes), sourceCurve);
  // Everything below is read with the source gone, so an envelope or texture the copy merely
  // shared would show up here. Slots, a group's member and the mask are each tried, as each has to
  // be duplicated.
  destroy(source);
  MixerSlot *smile = nth(copy->slots, 0);
  EXPECT_DOUBLE_EQ(evaluate(smile->envelope(SlotSource::Keyframes), 0.25), 0.25);
  EXPECT_DOUBLE_EQ(evaluate(nth(copy->slots, 1)->envelope(SlotSource::DrivenKey), 1.0), 0.5);
  EXPECT_DOUBLE_EQ(
      evaluate(nth(copy->groups, 0)->slots()->nextSlot()->envelope(SlotSource::Keyframes), 0.5),
      0.3);
  EXPECT_EQ(colourAt(nth(copy->slots, 1)->maskTexture(), 0.1, 0.1, 0.1),
            (std::array<double, 3>{0.25, 0, 0}));
  EXPECT_EQ(save(copy), block);
}

// Blend off is stored as -1, while 0 means blending is on at zero, so the copy must keep the two
// apart. An envelope or mask the source slot lacks must stay null rather than become an empty one.
TEST_F(InstanceCopy, SlotsKeepTheirKindsOfEnvelopeAndBlend) {
  MixerInstance *source = create();
  MixerSlot *plain = source->slots->append();
  plain->setBlend(MixerSlot::kBlendOff);
  MixerSlot *driven = source->slots->append();
  driven->setBlend(0.0);
  driven->setEnvelope(envelopeWith(source, SlotSource::DrivenKey, "jaw", {{0, 1}}),
                      SlotSource::DrivenKey);
  MixerInstance *copy = copyOf(source);
  MixerSlot *first = nth(copy->slots, 0);
  EXPECT_EQ(first->blend(), -1.0);
  EXPECT_EQ(first->envelope(SlotSource::Keyframes), nullptr);
  EXPECT_EQ(first->envelope(SlotSource::DrivenKey), nullptr);
  EXPECT_EQ(first->maskTexture(), nullptr);
  MixerSlot *second = nth(copy->slots, 1);
  EXPECT_EQ(second->blend(), 0.0);
  EXPECT_EQ(second->envelope(SlotSource::Keyframes), nullptr);
  ASSERT_NE(second->envelope(SlotSource::DrivenKey), nullptr);
  EXPECT_NE(second->envelope(SlotSource::DrivenKey), driven->envelope(SlotSource::DrivenKey));
}

// Unlike envelopes, a driver channel belongs to the host's scene and not to the instance, so both
// slots hold the same handle. The stored names are carried over as well.
TEST_F(InstanceCopy, SharesDriversAndCopiesStoredChannelNames) {
  MixerInstance *source = create();
  MixerSlot *slot = source->slots->append();
  slot->setDriver(channelOf(*driver, 1), idOf(*driver));
  slot->setChannelName("Position.Y");
  slot->setChannelGroupName("driver");
  MixerSlot *copied = nth(copyOf(source)->slots, 0);
  EXPECT_EQ(copied->driverChannel(), channelOf(*driver, 1));
  EXPECT_EQ(copied->driverItem(), idOf(*driver));
  EXPECT_STREQ(copied->channelName(), "Position.Y");
  EXPECT_STREQ(copied->channelGroupName(), "driver");
}

// A channel found by name may belong to no item; the copy is driven by it too.
TEST_F(InstanceCopy, CopiesADriverChannelThatHasNoItem) {
  simhost::Channel &loose = driver->group->addGroup("extra").addChannel("twist");
  loose.constant = 4.0;
  MixerInstance *source = create();
  MixerSlot *slot = source->slots->append();
  slot->setMode(SlotSource::DrivenKey);
  slot->setEnvelope(envelopeWith(source, SlotSource::DrivenKey, "jaw", {{0, 0}, {10, 1}}),
                    SlotSource::DrivenKey);
  // The item is null but the channel is not. A copy that took a null item to mean no driver would
  // lose the channel.
  slot->setDriver(simhost::toHandle(&loose), LWITEM_NULL);
  MixerSlot *copied = nth(copyOf(source)->slots, 0);
  EXPECT_EQ(copied->driverChannel(), simhost::toHandle(&loose));
  EXPECT_EQ(copied->driverItem(), LWITEM_NULL);
  // instances.back() is the copy, since copyOf created it last; creating another instance before
  // this line would evaluate the wrong one. The channel's constant 4 on the curve from 0 -> 0 to
  // 10 -> 1 gives 0.4.
  kovaNewTime(instances.back(), 0, 0.0);
  EXPECT_DOUBLE_EQ(copied->value(), 0.4);
}

// The stored value is an index into the names of the object the instance sits on, so the bare
// number could mean another map on another object. The copy looks up the name "wB" among its own
// object's maps and falls back to 0 where that object has none.
TEST_F(InstanceCopy, ChoosesTheTimeWeightMapByName) {
  MixerInstance *source = create();
  source->timeWeightMap = weightMapIndexOf(source, "wB");
  simhost::Item &reordered = addFace("reordered", {"wC", "wB"});
  simhost::Item &without = addFace("without", {"wA"});
  MixerInstance *copy = copyOf(source, &reordered);
  EXPECT_EQ(copy->timeWeightMap, 1);
  EXPECT_STREQ(copy->weightMapNames[1], "wB");
  EXPECT_EQ(copyOf(source, &without)->timeWeightMap, 0);
}

TEST_F(InstanceCopy, AGroupWithoutMembersStaysWithout) {
  MixerInstance *source = create();
  source->groups->append()->setName("G:none");
  MixerInstance *copy = copyOf(source);
  ASSERT_EQ(copy->groups->count(), 1);
  EXPECT_STREQ(nth(copy->groups, 0)->nameText(), "G:none");
  // Null, not an empty list: code that walks a group's members has to check for it.
  EXPECT_EQ(nth(copy->groups, 0)->slots(), nullptr);
}

// All three calls return null, just as a copy that worked does, so only the block shows that
// nothing changed. A self-copy that emptied its target first would lose the very data it was about
// to read.
TEST_F(InstanceCopy, IgnoresNullAndItself) {
  MixerInstance *source = populated();
  json block = save(source);
  EXPECT_EQ(kovaCopy(source, source), nullptr);
  EXPECT_EQ(kovaCopy(nullptr, source), nullptr);
  EXPECT_EQ(kovaCopy(source, nullptr), nullptr);
  EXPECT_EQ(save(source), block);
}

} // namespace
