// Blocks of other versions and short records: the version check, the release
// tag warning, and the fixed values of items beyond a record's count.
#include "persist_fixture.h"

#include <string>

#include "services/message_log.h"

namespace {

using nlohmann::json;

// Takes messages of every kind, not errors alone, and keeps their order, so comparing the whole
// list also fails on a message the test did not expect.
std::vector<std::string> errorsOf(simhost::Host &host) {
  std::vector<std::string> lines;
  for (const simhost::Message &message : host.messages().all())
    lines.push_back(message.kind + ": " + message.line1 + " / " + message.line2);
  return lines;
}

// The tests patch single items of a good block by index. Item 0 is the version, item 1 the
// header's item count and item 2 the release tag; the header's nine items fill 2 to 10, which puts
// the section count at 11.
class BlockVersions : public PersistTest {
protected:
  void SetUp() override {
    PersistTest::SetUp();
    block = save(populated());
  }
  json block;
};

TEST_F(BlockVersions, ALaterVersionIsRefusedWithTheUpgradeMessage) {
  block[0] = {{"s", "2258"}};
  MixerInstance *instance = load(block);
  EXPECT_EQ(errorsOf(host),
            (std::vector<std::string>{
                "error: Saved from newer version of kova / Please upgrade your plugin"}));
  EXPECT_STREQ(instance->name.c_str(), "");
  EXPECT_EQ(instance->sliderMin, -100);
  EXPECT_EQ(instance->keys->count(), 0);
  EXPECT_EQ(instance->slots->countAfter(), 0);
  // A newly created instance has 0 here, so even a refused load raises the flag.
  EXPECT_EQ(instance->needsRebuild, 1);
  EXPECT_EQ(instance->envelopeSerial, 0);
}

TEST_F(BlockVersions, ThisAndEarlierVersionsLoad) {
  for (const char *version : {"2257", "2000", "0", ""}) {
    block[0] = {{"s", version}};
    MixerInstance *instance = load(block);
    EXPECT_STREQ(instance->name.c_str(), "legs") << version;
    EXPECT_EQ(instance->slots->countAfter(), 4) << version;
  }
  // Checked once after the loop because messages pile up over the loads: none of the four may have
  // reported anything.
  EXPECT_TRUE(host.messages().all().empty());
}

TEST_F(BlockVersions, ABetaTagWarnsAndLoadsOn) {
  block[2] = {{"s", "beta"}};
  MixerInstance *instance = load(block);
  EXPECT_EQ(errorsOf(host),
            (std::vector<std::string>{"error: saved from BETA version / errors may occur"}));
  EXPECT_STREQ(instance->name.c_str(), "legs");
  EXPECT_EQ(instance->groups->count(), 2);
  // The tag is matched with its case. "Beta" adds no warning, and as nothing clears the messages
  // in between, the count stays at the 1 from the first load.
  block[2] = {{"s", "Beta"}};
  load(block);
  EXPECT_EQ(host.messages().all().size(), 1u);
}

// The count of 6 ends the header at 90, and the last item is the section count, 0. The slider
// limits are then reset to -100 and 100 rather than to zero.
TEST_F(PersistTest, AHeaderOfSixItemsResetsTheSliders) {
  MixerInstance *instance = load(json::parse(R"([{"s": "2257"}, {"i": 6},
      {"s": "1.1"}, {"s": ""}, {"s": ""}, {"s": "short"}, {"i": 7}, {"i": 90}, {"i": 0}])"));
  EXPECT_STREQ(instance->name.c_str(), "short");
  EXPECT_EQ(instance->sheetStartFrame, 7);
  EXPECT_EQ(instance->sheetEndFrame, 90);
  EXPECT_EQ(instance->sliderMin, -100);
  EXPECT_EQ(instance->sliderMax, 100);
  EXPECT_EQ(instance->beforeBones, 0);
}

// The header ends before the name. A text beyond the count reads as "0", not as an empty text, and
// the end frame as 0.
TEST_F(PersistTest, AHeaderOfThreeItemsNamesTheInstanceZero) {
  MixerInstance *instance = load(json::parse(R"([{"s": "2257"}, {"i": 3},
      {"s": "1.1"}, {"s": ""}, {"s": ""}, {"i": 0}])"));
  EXPECT_STREQ(instance->name.c_str(), "0");
  EXPECT_EQ(instance->sheetEndFrame, 0);
  EXPECT_EQ(instance->sliderMin, -100);
  EXPECT_EQ(instance->sliderMax, 100);
}

// The items of the later sections still follow in the block; the count alone keeps them from being
// read.
TEST_F(BlockVersions, ASectionCountOfOneLoadsTheSequenceOnly) {
  block[11] = {{"i", 1}};
  MixerInstance *instance = load(block);
  EXPECT_EQ(instance->keys->count(), 3);
  EXPECT_EQ(instance->timeOffset, 12);
  EXPECT_EQ(instance->effectors->count(), 0);
  EXPECT_EQ(instance->clipping, 2.0);
  EXPECT_EQ(instance->slots->countAfter(), 0);
  EXPECT_EQ(instance->groups->count(), 0);
}

// Records of an older version announce fewer items; the rest take fixed values.
TEST_F(PersistTest, ItemsBeyondARecordsCountTakeFixedValues) {
  // Each record starts with its own item count. The sequence announces 2 items (interpolation 1,
  // loop 1), then one key of 2 items (frame 4.5, interpolation 5), one effector of 1 item, one
  // slot of 1 item (value 0.5) and one group of none. A reader that took one item too many would
  // shift everything after it.
  MixerInstance *instance = load(json::parse(R"([{"s": "2257"}, {"i": 0}, {"i": 4},
      {"i": 2}, {"i": 1}, {"i": 1}, {"i": 1},
      {"i": 2}, {"f": 4.5}, {"i": 5},
      {"i": 0}, {"i": 1},
      {"i": 1}, {"i": 268435457},
      {"i": 0}, {"i": 1},
      {"i": 1}, {"f": 0.5},
      {"i": 0}, {"i": 1},
      {"i": 0}])"));
  EXPECT_STREQ(instance->name.c_str(), "0");
  EXPECT_EQ(instance->interpolation, Interpolation::Linear);
  EXPECT_EQ(instance->loopSequence, 1);
  EXPECT_EQ(instance->timeWeightMap, 0);
  EXPECT_EQ(instance->timeOffset, 0);
  MorphKey *key = nth(instance->keys, 0);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->frame(), 4.5);
  EXPECT_EQ(key->interpolation(), Interpolation::Tcb);
  EXPECT_STREQ(key->morphName(), "0");
  EXPECT_EQ(key->value(), 0.0);
  EXPECT_EQ(instance->clipping, 0.0);
  EXPECT_EQ(instance->affectMixer, 0);
  Effector *effector = nth(instance->effectors, 0);
  ASSERT_NE(effector, nullptr);
  // The number 268435457 in the block has to equal the id the host gave the fixture's driver, so a
  // change in how ids are given out breaks this check.
  EXPECT_EQ(effector->item(), idOf(*driver));
  EXPECT_EQ(effector->easeIn(), 0.0);
  EXPECT_EQ(effector->intensity(), 0.0);
  MixerSlot *slot = nth(instance->slots, 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->value(), 0.5);
  EXPECT_STREQ(slot->morphName(), "0");
  EXPECT_EQ(slot->blend(), 0.0); // blending on, at zero
  EXPECT_EQ(slot->envelope(SlotSource::Keyframes), nullptr);
  EXPECT_EQ(slot->driverItem(), nullptr);
  EXPECT_EQ(instance->groups->count(), 1);
  EXPECT_STREQ(nth(instance->groups, 0)->nameText(), "0");
  EXPECT_EQ(nth(instance->groups, 0)->slots(), nullptr);
}

} // namespace
