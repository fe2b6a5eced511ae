// What the block refers to by name: the time-weight map, driver channels and
// items, and groups' member lists.
#include "persist_fixture.h"

namespace {

using nlohmann::json;

// Index of the sequence section's weight-map text in a saved block.
constexpr int kWeightMapItem = 15;

// The block holds the map's name and not its index, because the same map can have another index on
// another object.
TEST_F(PersistTest, TheTimeWeightMapIsSavedAndFoundByName) {
  MixerInstance *source = create();
  source->timeWeightMap = weightMapIndexOf(source, "wB");
  json block = save(source);
  EXPECT_EQ(block[kWeightMapItem], json({{"s", "wB"}}));
  // Listed after the scene's other weight maps, wB is entry 1 here, not 2.
  simhost::Item &reordered = addFace("reordered", {"wC", "wB"});
  MixerInstance *loaded = load(block, &reordered);
  EXPECT_EQ(loaded->timeWeightMap, 1);
  EXPECT_STREQ(loaded->weightMapNames[1], "wB");
  // A name the object does not have falls back to entry 0 instead of keeping an index that would
  // mean another map.
  simhost::Item &without = addFace("without", {"wA"});
  EXPECT_EQ(load(block, &without)->timeWeightMap, 0);
}

TEST_F(PersistTest, AChoiceBeyondTheObjectsMapsIsSavedAsEmptyText) {
  MixerInstance *source = create();
  // Indexes past the end and below zero both have no name to save, so each gives an empty text.
  source->timeWeightMap = 7;
  EXPECT_EQ(save(source)[kWeightMapItem], json({{"s", ""}}));
  source->timeWeightMap = -1;
  EXPECT_EQ(save(source)[kWeightMapItem], json({{"s", ""}}));
}

// A slot record of a block holding one slot and nothing else.
json blockWithSlot(const json &slotRecord) {
  // The header is empty, and a section count of 3 ends the block before the groups. The three
  // pairs that follow belong to the sequence, the effectors and the slots, each an item count and
  // then a number of elements; only the slots have one.
  json block = json::parse(R"([{"s": "2257"}, {"i": 0}, {"i": 3},
      {"i": 0}, {"i": 0}, {"i": 0}, {"i": 0}, {"i": 0}, {"i": 1}])");
  for (const json &item : slotRecord)
    block.push_back(item);
  return block;
}

TEST_F(PersistTest, ASlotWithoutDriverItemIsLoadedWithoutDriver) {
  MixerInstance *loaded = load(blockWithSlot(json::parse(R"([{"i": 10}, {"f": 1},
      {"s": "jaw"}, {"i": 1}, {"s": "driver"}, {"s": "Position.X"}, {"f": -1},
      {"i": 0}, {"i": 0}, {"i": 0}, {"i": 0}])")));
  MixerSlot *slot = nth(loaded->slots, 0);
  ASSERT_NE(slot, nullptr);
  // The last item of the record, the driver's id, is 0. The names alone do not bind the slot on
  // loading, though driver has a channel Position.X; they are only kept as text.
  EXPECT_EQ(slot->driverChannel(), nullptr);
  EXPECT_EQ(slot->driverItem(), nullptr);
  EXPECT_STREQ(slot->channelName(), "Position.X");
  EXPECT_EQ(slot->blend(), -1.0);
}

TEST_F(PersistTest, ADriverIsFoundFromItsItemsChannelGroup) {
  // The block below names its driver by the id 268435458, so this object has to be the next one
  // added after driver.
  simhost::Item &other = host.scene().addItem(simhost::ItemKind::Object, "driver2");
  MixerInstance *loaded = load(blockWithSlot(json::parse(R"([{"i": 10}, {"f": 1},
      {"s": "jaw"}, {"i": 1}, {"s": "driver2"}, {"s": "Rotation.B"}, {"f": -1},
      {"i": 0}, {"i": 0}, {"i": 0}, {"i": 268435458}])")));
  MixerSlot *slot = nth(loaded->slots, 0);
  EXPECT_EQ(slot->driverItem(), idOf(other));
  // Position takes channels 0 to 2 and Rotation 3 to 5, which makes Rotation.B number 5.
  EXPECT_EQ(slot->driverChannel(), channelOf(other, 5));
}

// The item keeps its place; the first evaluation looks for the channel again.
TEST_F(PersistTest, ADriverChannelThatIsNotFoundStaysNone) {
  MixerInstance *loaded = load(blockWithSlot(json::parse(R"([{"i": 10}, {"f": 1},
      {"s": "jaw"}, {"i": 1}, {"s": "driver"}, {"s": "Twist"}, {"f": -1},
      {"i": 0}, {"i": 0}, {"i": 0}, {"i": 268435457}])")));
  MixerSlot *slot = nth(loaded->slots, 0);
  EXPECT_EQ(slot->driverItem(), idOf(*driver));
  EXPECT_EQ(slot->driverChannel(), nullptr);
  EXPECT_EQ(loaded->needsRebuild, 1);
  json again = save(loaded);
  // A save writes full records, so the slot's own count is item 26 and its group and channel names
  // are items 30 and 31, not 13 and 14 as in the short block loaded above.
  EXPECT_EQ(again[30], json({{"s", "driver"}}));
  EXPECT_EQ(again[31], json({{"s", "Twist"}}));
}

TEST_F(PersistTest, ARenamedChannelIsSavedUnderItsNewName) {
  MixerInstance *source = create();
  MixerSlot *slot = source->slots->append();
  // These stored names go stale with the renaming below. While the slot has a channel, the save
  // takes the names from the channel and its group instead.
  slot->setChannelGroupName("driver");
  slot->setChannelName("Position.Z");
  slot->setDriver(channelOf(*driver, 2), idOf(*driver));
  driver->channels[2]->name = "Height";
  driver->group->name = "pivot";
  json block = save(source);
  EXPECT_EQ(block[30], json({{"s", "pivot"}}));
  EXPECT_EQ(block[31], json({{"s", "Height"}}));
  // Loading looks the channel up by the saved names, so stale ones would leave the slot without
  // its driver here.
  EXPECT_EQ(nth(load(block)->slots, 0)->driverChannel(), channelOf(*driver, 2));
}

TEST_F(PersistTest, AGroupWithoutMembersSavesZeroMembersAndLoadsWithoutAList) {
  MixerInstance *source = create();
  source->groups->append()->setName("G:none");
  MorphGroup *emptied = source->groups->append();
  emptied->setName("");
  emptied->addSlot(new MixerSlot());
  // The group keeps a list with nothing in it, unlike the first group, which never had one. Both
  // are saved as zero members, so the difference is gone after a load.
  emptied->slots()->nextSlot()->unlinkAndDelete();
  json block = save(source);
  // The last ten items are the section's own count of 0, two groups, and for each group its count,
  // its name and an empty member list.
  EXPECT_EQ(json(block.end() - 10, block.end()), json::parse(R"([{"i": 0}, {"i": 2},
      {"i": 1}, {"s": "G:none"}, {"i": 0}, {"i": 0},
      {"i": 1}, {"s": ""}, {"i": 0}, {"i": 0}])"));
  MixerInstance *loaded = load(block);
  EXPECT_EQ(nth(loaded->groups, 0)->slots(), nullptr);
  EXPECT_EQ(nth(loaded->groups, 1)->slots(), nullptr);
  EXPECT_EQ(save(loaded), block);
}

} // namespace
