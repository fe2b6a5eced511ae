// A driver item deleted by the host: the slots it drove let go of its channel
// at once, keep their stored names, and stay without a driver after a save
// and a load, even when another item of the same name has appeared. Run
// through kova.p as the host runs it: deletion, a frame, a save.
#include "persist_fixture.h"

#include "host/callbacks.h"
#include "io/state_store.h"
#include "plugin/displacement_server.h"
#include "plugin/frame_loop.h"
#include "services/handles.h"
#include "test_paths.h"

namespace {

using nlohmann::json;

// Where a saved block holds the first slot's channel-group name, channel name
// and driver item (a block of one slot and no keys or effectors).
constexpr int kGroupNameItem = 30, kChannelNameItem = 31, kDriverItem = 37;

// face's point 1 holds the jaw offset (0, 0.5, 0).
constexpr std::size_t kMovedPoint = 1;

class DeletedDriver : public PersistTest {
protected:
  void SetUp() override {
    PersistTest::SetUp();
    driver->channels[1]->constant = 5.0; // Position.Y, driving the slots to 0.5
    server = std::make_unique<simhost::DisplacementServer>(host, testing_paths::pluginPath());
  }

  // The module's instances go before the module does.
  void TearDown() override {
    while (!host.displacements().empty())
      host.removeDisplacement(*host.displacements().back());
    PersistTest::TearDown();
  }

  // A block whose slot, and the member of its group, follow the driver's
  // Position.Y through 0 -> 0, 10 -> 1.
  json drivenBlock() {
    MixerInstance *source = create();
    drivenSlot(source);
    MorphGroup *group = source->groups->append();
    group->setName("G:g");
    group->addSlot(static_cast<MixerSlot *>(drivenSlot(source)->unlink()));
    return save(source);
  }

  MixerSlot *drivenSlot(MixerInstance *source) {
    MixerSlot *slot = source->slots->append();
    slot->setMorphName("jaw");
    slot->setMode(SlotSource::DrivenKey);
    slot->setEnvelope(envelopeWith(source, SlotSource::DrivenKey, "jaw", {{0, 0}, {10, 1}}),
                      SlotSource::DrivenKey);
    slot->setChannelGroupName("driver");
    slot->setChannelName("Position.Y");
    slot->setDriver(channelOf(*driver, 1), idOf(*driver));
    return slot;
  }

  simhost::AppliedDisplacement *applyLoaded(const json &block) {
    simhost::AppliedDisplacement *applied = host.applyDisplacement(*server, *face);
    simhost::StateReader reader(block);
    EXPECT_EQ(server->instanceFuncs().load(applied->instance, reader.loadState()), nullptr);
    return applied;
  }

  json saved(const simhost::AppliedDisplacement &applied) {
    simhost::StateWriter writer;
    EXPECT_EQ(server->instanceFuncs().save(applied.instance, writer.saveState()), nullptr);
    return writer.items();
  }

  double movedY(const simhost::AppliedDisplacement &applied, int frame) {
    return simhost::deformFrame(host, applied, frame)[kMovedPoint][1];
  }

  std::unique_ptr<simhost::DisplacementServer> server;
};

TEST_F(DeletedDriver, SlotsLetGoOfTheChannelAndKeepTheirNamesAndValue) {
  simhost::AppliedDisplacement *applied = applyLoaded(drivenBlock());
  ASSERT_DOUBLE_EQ(movedY(*applied, 0), 0.5 * 0.5);
  host.deleteItem(*driver);
  EXPECT_DOUBLE_EQ(movedY(*applied, 1), 0.5 * 0.5); // the last driven value holds
  json block = saved(*applied);
  EXPECT_EQ(block[kGroupNameItem], json({{"s", "driver"}}));
  EXPECT_EQ(block[kChannelNameItem], json({{"s", "Position.Y"}}));
  EXPECT_EQ(block[kDriverItem], json({{"i", 0}}));
  // The group member's record ends the block: its group name is eighth
  // from the end (then channel name, blend, two envelope flags and the
  // envelope, texture flag), its driver item last.
  EXPECT_EQ(block[block.size() - 8], json({{"s", "driver"}}));
  EXPECT_EQ(block[block.size() - 1], json({{"i", 0}}));
}

TEST_F(DeletedDriver, AfterALoadTheSlotIsNotBoundToAnotherItemOfTheSameName) {
  simhost::AppliedDisplacement *original = applyLoaded(drivenBlock());
  host.deleteItem(*driver);
  json block = saved(*original);
  simhost::Item &namesake = host.scene().addItem(simhost::ItemKind::Object, "driver");
  namesake.channels[1]->constant = 9.0;
  simhost::AppliedDisplacement *loaded = applyLoaded(block);
  // Unbound, the slot shows its driven-key default 1.0; bound to the
  // namesake it would show 0.9.
  EXPECT_DOUBLE_EQ(movedY(*loaded, 0), 1.0 * 0.5);
  EXPECT_EQ(saved(*loaded), block);
}

// A channel that belongs to no item can only be found by name; it is found
// again after a load, as it was found in the first place.
TEST_F(DeletedDriver, AChannelOfNoItemIsFoundAgainAfterALoad) {
  simhost::Channel &loose = driver->group->addGroup("extra").addChannel("twist");
  MixerInstance *source = create();
  MixerSlot *slot = source->slots->append();
  slot->setChannelGroupName("extra");
  slot->setChannelName("twist");
  slot->setDriver(simhost::toHandle(&loose), LWITEM_NULL);
  MixerInstance *loaded = load(save(source));
  LWDisplacementAccess access{};
  kovaEvaluate(loaded, &access);
  EXPECT_EQ(nth(loaded->slots, 0)->driverChannel(), simhost::toHandle(&loose));
  EXPECT_EQ(nth(loaded->slots, 0)->driverItem(), LWITEM_NULL);
}

} // namespace
