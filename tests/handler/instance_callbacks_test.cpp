// Instance callbacks driven directly, on records filled in by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host.h"
#include "host/activation.h"
#include "host/callbacks.h"
#include "model/mixer_instance.h"
#include "static_plugin.h"

namespace {

// Item ids are opaque pointers here, so made-up numbers can stand for items; nothing in these
// tests follows the pointer.
LWItemID id(std::uintptr_t value) {
  return reinterpret_cast<LWItemID>(value);
}

// Copies entries up to the null that ends the list. A null list gives an empty vector, so both
// ways of reporting no items compare equal.
std::vector<LWItemID> listUntilNull(const LWItemID *list) {
  std::vector<LWItemID> items;
  while (list && *list)
    items.push_back(*list++);
  return items;
}

class InstanceCallbacks : public ::testing::Test {
protected:
  // The object is added first, so that the id in objectId finds it, and it gets points because an
  // instance needs an object with some. Activation comes before any create(), which calls the
  // callback directly instead of through the host.
  void SetUp() override {
    host.messages().echo = false;
    simhost::Item &face = host.scene().addItem(simhost::ItemKind::Object, "face");
    face.mesh = std::make_shared<simhost::Mesh>();
    face.mesh->points = {{0, 0, 0}, {1, 0, 0}};
    ASSERT_TRUE(activateStaticPlugin());
  }

  // The callback returns an untyped pointer; the cast lets tests read and set the instance's
  // fields. Each caller must hand the result to kovaDestroy.
  MixerInstance *create() {
    return static_cast<MixerInstance *>(kovaCreate(nullptr, objectId, nullptr));
  }

  simhost::Host host;
  LWItemID objectId = id(0x10000000);
};

// The serial is the number of live instances with the new one included. After the first of two is
// destroyed one remains, so the third gets 1 + 1 = 2, the same as the second: a serial is not a
// unique key.
TEST_F(InstanceCallbacks, SerialCountsLiveInstances) {
  MixerInstance *first = create();
  MixerInstance *second = create();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->serial, 1);
  EXPECT_EQ(second->serial, 2);
  EXPECT_EQ(first->objectItem, objectId);
  EXPECT_STREQ(first->objectName, "face");
  kovaDestroy(first);
  MixerInstance *third = create();
  EXPECT_EQ(third->serial, 2); // the number of a live instance, as counted
  kovaDestroy(second);
  kovaDestroy(third);
  // Destroying null must be harmless.
  kovaDestroy(nullptr);
}

// Before a name is set the line is the bare "Kova"; a name puts the "KV: " prefix before it.
TEST_F(InstanceCallbacks, DescriptionLineFollowsTheName) {
  MixerInstance *instance = create();
  EXPECT_STREQ(kovaDescln(instance), "Kova");
  instance->name = "x";
  EXPECT_STREQ(kovaDescln(instance), "KV: x");
  instance->name = "legs";
  EXPECT_STREQ(kovaDescln(instance), "KV: legs");
  kovaDestroy(instance);
}

TEST_F(InstanceCallbacks, FlagsReportBeforeBones) {
  MixerInstance *instance = create();
  EXPECT_EQ(kovaFlags(instance), 0u);
  instance->beforeBones = 1;
  EXPECT_EQ(kovaFlags(instance), LWDMF_BEFOREBONES);
  kovaDestroy(instance);
}

// One instance with every kind of item reference these tests follow: effectors, a top-level
// driver, a driver inside a group and the object itself. Slots without a driver are mixed in to
// show that they are passed over.
class ItemDependencies : public InstanceCallbacks {
protected:
  void SetUp() override {
    InstanceCallbacks::SetUp();
    instance = create();
    instance->effectors->append()->setItem(id(0x10000001));
    instance->effectors->append()->setItem(id(0x10000002));
    instance->slots->append()->setMorphName("smile");
    instance->slots->append()->setDriver(nullptr, id(0x20000000));
    MorphGroup *group = instance->groups->append();
    group->setName("G:legs");
    MixerSlot *member = new MixerSlot();
    member->setDriver(nullptr, id(0x30000000));
    // The driverless slot goes in first, so the driven one is the group's last node, where the
    // chained renumbering test looks for it.
    group->addSlot(new MixerSlot());
    group->addSlot(member);
  }
  void TearDown() override { kovaDestroy(instance); }

  MixerInstance *instance = nullptr;
};

// The order is effectors, top-level drivers, group drivers, then the object. Driverless slots must
// be left out rather than listed as null, since a null would end the list early.
TEST_F(ItemDependencies, UseItemsListsEffectorsDriversAndTheObject) {
  EXPECT_EQ(listUntilNull(kovaUseItems(instance)),
            (std::vector<LWItemID>{id(0x10000001), id(0x10000002), id(0x20000000), id(0x30000000),
                                   objectId}));
}

TEST_F(ItemDependencies, RenumberingToNullRemovesEffectorsAndClearsDrivers) {
  // The first slot holds the "smile" morph and no driver; the second is the driven one.
  MixerSlot *driven = instance->slots->nextSlot()->nextSlot();
  int channel = 0; // never read: changeID only compares items
  driven->setDriver(reinterpret_cast<LWChannelID>(&channel), id(0x20000000));
  driven->setChannelName("Position.X");
  // Entries are old and new ids in turn, ended by a null old id; a null new id means the item is
  // gone. Here one effector and one driver go, while the group driver and the object get new ids.
  LWItemID pairs[] = {id(0x10000001), nullptr,  id(0x20000000), nullptr, id(0x30000000),
                      id(0x30000001), objectId, id(0x10000005), nullptr, nullptr};
  kovaChangeID(instance, pairs);
  EXPECT_EQ(instance->effectors->count(), 1);
  EXPECT_EQ(instance->effectors->nextEffector()->item(), id(0x10000002));
  EXPECT_EQ(driven->driverItem(), nullptr);
  EXPECT_EQ(driven->driverChannel(), nullptr);
  // Only the item and channel pointers are cleared; the slot and its channel name stay.
  EXPECT_STREQ(driven->channelName(), "Position.X");
  EXPECT_EQ(instance->objectItem, id(0x10000005));
  EXPECT_EQ(listUntilNull(kovaUseItems(instance)),
            (std::vector<LWItemID>{id(0x10000002), id(0x30000001), id(0x10000005)}));
}

// An object inserted before all others moves every object up by one, sent in
// ascending order; each reference moves once, by the numbering before.
TEST_F(ItemDependencies, ChainedPairsMoveEachReferenceOnce) {
  // Applying the pairs one after another to the same reference would carry the object from
  // 0x10000000 through to 0x10000003. Matching against the old ids stops it at 0x10000001.
  LWItemID pairs[] = {objectId,       id(0x10000001), id(0x10000001), id(0x10000002),
                      id(0x10000002), id(0x10000003), id(0x20000000), id(0x30000000),
                      id(0x30000000), nullptr,        nullptr,        nullptr};
  kovaChangeID(instance, pairs);
  EXPECT_EQ(instance->objectItem, id(0x10000001));
  EXPECT_EQ(instance->effectors->nextEffector()->item(), id(0x10000002));
  EXPECT_EQ(instance->effectors->nextEffector()->nextEffector()->item(), id(0x10000003));
  // Moved to 0x30000000, not then cleared by the pair that deletes the old 0x30000000.
  EXPECT_EQ(instance->slots->nextSlot()->nextSlot()->driverItem(), id(0x30000000));
  // This driver held 0x30000000 before the call, so the deleting pair does apply to it.
  EXPECT_EQ(
      static_cast<MixerSlot *>(instance->groups->nextGroup()->slots()->lastNode())->driverItem(),
      nullptr);
  EXPECT_EQ(
      listUntilNull(kovaUseItems(instance)),
      (std::vector<LWItemID>{id(0x10000002), id(0x10000003), id(0x30000000), id(0x10000001)}));
}

} // namespace
