// Driver channels found again by name, and world positions seen from the object.
#include "deform/object_space.h"
#include "model/slot_drivers.h"

#include "deform_fixture.h"
#include "model/mixer_records.h"
#include "services/handles.h"

namespace {

const double halfPi = 1.5707963267948966;

using Drivers = DeformTest;

TEST_F(Drivers, ChannelIndexLooksTheNameUpInTheTable) {
  const char *expected[6] = {"Position.X", "Position.Y", "Position.Z",
                             "Rotation.H", "Rotation.P", "Rotation.B"};
  MixerSlot slot;
  for (int i = 0; i < 6; ++i) {
    EXPECT_STREQ(channelNames[i], expected[i]);
    slot.setChannelName(expected[i]);
    EXPECT_EQ(channelIndex(&slot), i);
  }
  for (const char *unknown : {"", "Scale.X", "rotation.h", "Rotation.B "}) {
    slot.setChannelName(unknown);
    EXPECT_EQ(channelIndex(&slot), 0) << unknown;
  }
  EXPECT_EQ(channelIndex(nullptr), 0);
}

TEST_F(Drivers, WorldToObjectTakesTheAxesComponentsAndThePivot) {
  // Banked by -90 degrees, the world's right, up and forward seen from the
  // object are (0, 1, 0), (-1, 0, 0) and (0, 0, 1).
  setChannel(*face, 5, -halfPi);
  expectNear(worldToObject(idOf(*face), 0.0, Vec3(1, 0, 0)), Vec3(0, 1, 0));
  // Placed at (1, 0, 0) with pivot (0, 0, 2): the object's point (-1, 0, 2)
  // sits at (1, 0, 0) + Rz(-90)(-1, 0, 0) = (1, 1, 0).
  setChannel(*face, 0, 1.0);
  face->pivot = {0, 0, 2};
  expectNear(worldToObject(idOf(*face), 0.0, Vec3(1, 1, 0)), Vec3(-1, 0, 2));
  // Scale: an object scaled by 2 sees the world at half size.
  setChannel(*face, 5, 0.0);
  setChannel(*face, 6, 2.0);
  face->pivot = {0, 0, 0};
  expectNear(worldToObject(idOf(*face), 0.0, Vec3(5, 0, 0)), Vec3(2, 0, 0));
}

class ResolveDrivers : public DeformTest {
protected:
  void SetUp() override {
    DeformTest::SetUp();
    body = &addItem(simhost::ItemKind::Object, "body");
    bone = &addItem(simhost::ItemKind::Bone, "arm", body);
    arm = &addItem(simhost::ItemKind::Object, "arm");
  }

  MixerSlot *slotFor(const char *channel, const char *group) {
    MixerSlot *slot = addSlot("smile", 1.0);
    slot->setChannelName(channel);
    slot->setChannelGroupName(group);
    return slot;
  }

  LWChannelID channel(simhost::Item &item, int index) {
    return simhost::toHandle(item.channels[std::size_t(index)]);
  }

  simhost::Item *body = nullptr, *bone = nullptr, *arm = nullptr;
};

TEST_F(ResolveDrivers, BindsByItemFirstThenByTheWholeScene) {
  simhost::Channel &loose = body->group->addGroup("extra").addChannel("twist");
  MixerSlot *byItem = slotFor("Position.Y", "arm");
  byItem->setDriver(nullptr, idOf(*arm));
  MixerSlot *byScene = slotFor("twist", "extra");
  MixerSlot *itemLost = slotFor("Position.Y", "arm");
  MixerSlot *kept = slotFor("Position.Y", "arm");
  kept->setDriver(channel(*body, 0), LWITEM_NULL);
  MixerSlot *lost = slotFor("Position.W", "arm");
  lost->setDriver(channel(*arm, 0), idOf(*arm));

  resolveDrivers(byItem);

  // The item's own group, although the bone's group named arm comes first.
  EXPECT_EQ(byItem->driverChannel(), channel(*arm, 1));
  EXPECT_EQ(byItem->driverItem(), idOf(*arm));
  // Without an item, a channel that belongs to no item is found anywhere...
  EXPECT_EQ(byScene->driverChannel(), simhost::toHandle(&loose));
  EXPECT_EQ(byScene->driverItem(), LWITEM_NULL);
  // ...but an item's channel (here the bone's, first depth first) is not
  // taken over: the slot may have lost its own item of that name.
  EXPECT_EQ(itemLost->driverChannel(), nullptr);
  EXPECT_EQ(itemLost->driverItem(), LWITEM_NULL);
  EXPECT_STREQ(itemLost->channelName(), "Position.Y");
  // A channel without an item is left alone.
  EXPECT_EQ(kept->driverChannel(), channel(*body, 0));
  EXPECT_EQ(kept->driverItem(), LWITEM_NULL);
  // An item whose group lacks the channel keeps the item, loses the channel.
  EXPECT_EQ(lost->driverChannel(), nullptr);
  EXPECT_EQ(lost->driverItem(), idOf(*arm));
  resolveDrivers(nullptr);
}

TEST_F(ResolveDrivers, FirstEvaluationAfterALoadBindsSlotsAndGroupMembers) {
  simhost::Channel &loose = body->group->addGroup("extra").addChannel("twist");
  MixerSlot *slot = slotFor("twist", "extra");
  MorphGroup *group = instance->groups->append();
  group->setName("G:g");
  MixerSlot *member = new MixerSlot;
  member->setChannelName("Scale.Z");
  member->setChannelGroupName("arm");
  member->setDriver(nullptr, idOf(*arm));
  group->addSlot(member);
  instance->needsRebuild = 1;

  displaced(0);

  EXPECT_EQ(instance->needsRebuild, 0);
  EXPECT_EQ(slot->driverChannel(), simhost::toHandle(&loose));
  EXPECT_EQ(member->driverChannel(), channel(*arm, 8));

  // Later evaluations do not search again.
  slot->setDriver(nullptr, LWITEM_NULL);
  displaced(0);
  EXPECT_EQ(slot->driverChannel(), nullptr);
}

} // namespace
