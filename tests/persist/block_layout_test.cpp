// The order and kind of every item of the block, written out by hand.
#include "persist_fixture.h"

namespace {

using nlohmann::json;

// Header items 4 and 5 are free texts; everything else is fixed.
json withFreeTexts(json expected, const json &saved) {
  // Indexes count from zero, so these are the fourth and fifth items. Taking them from the saved
  // block makes the comparison pass whatever they hold.
  expected[3] = saved[3];
  expected[4] = saved[4];
  return expected;
}

TEST_F(PersistTest, AFreshInstanceSavesItsDefaults) {
  json saved = save(create());
  // A record's count leaves itself out: the 9 covers the nine items up to the 4, which is the
  // number of sections that follow.
  EXPECT_EQ(saved, withFreeTexts(json::parse(R"([
      {"s": "2257"}, {"i": 9}, {"s": "1.1"}, {"s": ""}, {"s": ""},
      {"s": ""}, {"i": 0}, {"i": 200}, {"i": -100}, {"i": 100}, {"i": 0},
      {"i": 4},
      {"i": 5}, {"i": 3}, {"i": 0}, {"s": "<none>"}, {"i": 35}, {"i": 0}, {"i": 0},
      {"i": 3}, {"f": 2.0}, {"i": 1}, {"i": 1}, {"i": 0},
      {"i": 0}, {"i": 0},
      {"i": 0}, {"i": 0}])"),
                                 saved));
  // The comparison above cannot see what kind these two items are, so that is checked here.
  EXPECT_TRUE(saved[3].contains("s"));
  EXPECT_TRUE(saved[4].contains("s"));
}

TEST_F(PersistTest, EveryRecordStartsWithItsItemCount) {
  MixerInstance *instance = create();
  MorphKey *key = instance->keys->append();
  key->setFrame(4);
  key->setMorphName("jaw");
  instance->effectors->append()->setItem(idOf(*lamp));
  MixerSlot *slot = instance->slots->append();
  slot->setMorphName("G:g");
  slot->setBlend(0.5);
  // No names are set on this slot, so the "driver" and "Rotation.P" expected below come from the
  // channel itself.
  slot->setDriver(channelOf(*driver, 4), idOf(*driver));
  MorphGroup *group = instance->groups->append();
  group->setName("G:g");
  // An untouched slot shows a member's defaults: empty names and a blend of -1.
  group->addSlot(new MixerSlot());
  json saved = save(instance);
  // Item 18 is the number of keys, so the tail starts at the first key's own count.
  json tail(saved.begin() + 19, saved.end());
  EXPECT_EQ(json(saved.begin() + 12, saved.begin() + 19), json::parse(R"([
      {"i": 5}, {"i": 3}, {"i": 0}, {"s": "<none>"}, {"i": 35}, {"i": 0}, {"i": 1}])"));
  // The large integers are item ids: 536870912 is the lamp the effector follows and 268435457 the
  // slot's driver. A group's member is written as a full ten-item record, like a slot of the main
  // list.
  EXPECT_EQ(tail, json::parse(R"([
      {"i": 5}, {"f": 4.0}, {"i": 3}, {"s": "jaw"}, {"f": 1.0}, {"f": [0.0, 0.0, 0.0]},
      {"i": 3}, {"f": 2.0}, {"i": 1}, {"i": 1}, {"i": 1},
      {"i": 5}, {"i": 536870912}, {"f": 0.0}, {"f": 0.0}, {"f": 0.0}, {"f": 1.0},
      {"i": 0}, {"i": 1},
      {"i": 10}, {"f": 1.0}, {"s": "G:g"}, {"i": 0}, {"s": "driver"}, {"s": "Rotation.P"},
      {"f": 0.5}, {"i": 0}, {"i": 0}, {"i": 0}, {"i": 268435457},
      {"i": 0}, {"i": 1},
      {"i": 1}, {"s": "G:g"}, {"i": 0}, {"i": 1},
      {"i": 10}, {"f": 1.0}, {"s": ""}, {"i": 0}, {"s": ""}, {"s": ""},
      {"f": -1.0}, {"i": 0}, {"i": 0}, {"i": 0}, {"i": 0}])"));
}

} // namespace
