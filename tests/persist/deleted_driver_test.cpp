// A driver item deleted by the host: the slots it drove let go of its channel
// at once, keep their stored names, and stay without a driver after a save
// and a load, even when another item of the same name has appeared.
#include "persist_fixture.h"

#include "host/callbacks.h"
#include "services/handles.h"

namespace {

using nlohmann::json;

// Where a saved block holds the first slot's channel-group name, channel name
// and driver item (a block of one slot and no keys or effectors).
constexpr int kGroupNameItem = 30, kChannelNameItem = 31, kDriverItem = 37;

class DeletedDriver : public PersistTest {
protected:
  void SetUp() override {
    PersistTest::SetUp();
    driver->channels[1]->constant = 5.0; // Position.Y
    instance = create();
    slot = drivenSlot();
    MorphGroup *group = instance->groups->append();
    group->setName("G:g");
    member = drivenSlot();
    member->unlink();
    group->addSlot(member);
    kovaNewTime(instance, 0, 0.0);
  }

  // Driven by the driver's Position.Y through 0 -> 0, 10 -> 1.
  MixerSlot *drivenSlot() {
    MixerSlot *driven = instance->slots->append();
    driven->setMorphName("jaw");
    driven->setMode(1);
    driven->setEnvelope(envelopeWith(instance, 1, "jaw", {{0, 0}, {10, 1}}), 1);
    driven->setChannelGroupName("driver");
    driven->setChannelName("Position.Y");
    driven->setDriver(channelOf(*driver, 1), idOf(*driver));
    return driven;
  }

  static void evaluateOnce(MixerInstance *target) {
    LWDisplacementAccess access{};
    kovaEvaluate(target, &access);
  }

  MixerInstance *instance = nullptr;
  MixerSlot *slot = nullptr;
  MixerSlot *member = nullptr;
};

TEST_F(DeletedDriver, SlotsLetGoOfTheChannelKeepTheirNamesAndValue) {
  ASSERT_DOUBLE_EQ(slot->value(), 0.5);
  host.deleteItem(*driver);
  for (MixerSlot *s : {slot, member}) {
    EXPECT_EQ(s->driverItem(), LWITEM_NULL);
    EXPECT_EQ(s->driverChannel(), nullptr);
    EXPECT_STREQ(s->channelGroupName(), "driver");
    EXPECT_STREQ(s->channelName(), "Position.Y");
  }
  kovaNewTime(instance, 1, 1.0 / 24.0);
  EXPECT_DOUBLE_EQ(slot->value(), 0.5);
  EXPECT_DOUBLE_EQ(member->value(), 0.5);
  json block = save(instance);
  EXPECT_EQ(block[kGroupNameItem], json({{"s", "driver"}}));
  EXPECT_EQ(block[kChannelNameItem], json({{"s", "Position.Y"}}));
  EXPECT_EQ(block[kDriverItem], json({{"i", 0}}));
}

TEST_F(DeletedDriver, AfterALoadTheSlotIsNotBoundToAnotherItemOfTheSameName) {
  host.deleteItem(*driver);
  json block = save(instance);
  simhost::Item &namesake = host.scene().addItem(simhost::ItemKind::Object, "driver");
  namesake.channels[1]->constant = 9.0;
  MixerInstance *loaded = load(block);
  evaluateOnce(loaded);
  MixerSlot *loadedSlot = nth(loaded->slots, 0);
  EXPECT_EQ(loadedSlot->driverChannel(), nullptr);
  EXPECT_EQ(loadedSlot->driverItem(), LWITEM_NULL);
  EXPECT_STREQ(loadedSlot->channelName(), "Position.Y");
  EXPECT_EQ(nth(nth(loaded->groups, 0)->slots(), 0)->driverChannel(), nullptr);
  EXPECT_EQ(save(loaded), block);
}

// A channel that belongs to no item can only be found by name; it is found
// again after a load, as it was found in the first place.
TEST_F(DeletedDriver, AChannelOfNoItemIsFoundAgainAfterALoad) {
  simhost::Channel &loose = driver->group->addGroup("extra").addChannel("twist");
  slot->setChannelGroupName("extra");
  slot->setChannelName("twist");
  slot->setDriver(simhost::toHandle(&loose), LWITEM_NULL);
  MixerInstance *loaded = load(save(instance));
  evaluateOnce(loaded);
  EXPECT_EQ(nth(loaded->slots, 0)->driverChannel(), simhost::toHandle(&loose));
  EXPECT_EQ(nth(loaded->slots, 0)->driverItem(), LWITEM_NULL);
}

} // namespace
