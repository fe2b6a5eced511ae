// Damaged and hostile blocks: every cut, absurd and negative counts, and
// items of the wrong kind load without a crash or a long loop, and keep what
// they can.
#include "persist_fixture.h"

#include <climits>

#include "host/callbacks.h"

namespace {

using nlohmann::json;

class HostileBlock : public PersistTest {
protected:
  void SetUp() override {
    PersistTest::SetUp();
    block = save(populated());
  }

  // Loads the block into a new instance and checks what it saves can be
  // read again; answers the instance.
  MixerInstance *loadAndResave(const json &damaged) {
    MixerInstance *instance = load(damaged);
    json again = save(instance);
    EXPECT_NO_THROW(load(again));
    return instance;
  }

  static int elementCount(const MixerInstance *instance) {
    int count = instance->keys->count() + instance->effectors->count() +
                instance->slots->countAfter() + instance->groups->count();
    for (const MorphGroup *group = instance->groups->nextGroup(); group; group = group->nextGroup())
      count += group->memberCount();
    return count;
  }

  json block;
};

TEST_F(HostileBlock, EveryCutLoadsWhatItHolds) {
  for (std::size_t size = 0; size <= block.size(); ++size) {
    MixerInstance *instance = loadAndResave(json(block.begin(), block.begin() + long(size)));
    if (size > 5) {
      EXPECT_STREQ(instance->name.c_str(), "legs") << size;
    }
    destroy(instance);
  }
}

TEST_F(HostileBlock, AbsurdAndNegativeCountsEndAtTheData) {
  for (std::size_t index = 0; index < block.size(); ++index) {
    if (!block[index].contains("i") || !block[index]["i"].is_number())
      continue;
    for (int count : {2000000000, INT_MAX, -1, INT_MIN}) {
      json damaged = block;
      damaged[index] = {{"i", count}};
      MixerInstance *instance = loadAndResave(damaged);
      EXPECT_LE(elementCount(instance), int(block.size())) << index << " " << count;
      destroy(instance);
    }
  }
}

TEST_F(HostileBlock, ItemsOfAnotherKindAreNotTakenForThisOne) {
  const json strangers = json::parse(R"([{"s": "9"}, {"i": [1, 2]}, {"f": 1.5},
      {"f": [1, 2, 3]}, {"envelope": {}}, {"texture": {"layers": []}}])");
  for (std::size_t index = 0; index < block.size(); ++index) {
    for (const json &stranger : strangers) {
      json damaged = block;
      damaged[index] = stranger;
      destroy(loadAndResave(damaged));
    }
  }
}

TEST_F(PersistTest, AListCountWithNothingAfterItAppendsNothing) {
  MixerInstance *instance = load(json::parse(R"([{"s": "2257"}, {"i": 0}, {"i": 4},
      {"i": 0}, {"i": 2000000000}])"));
  EXPECT_EQ(instance->keys->count(), 0);
  EXPECT_EQ(instance->effectors->count(), 0);
}

TEST_F(PersistTest, NegativeCountsReadNoRecords) {
  MixerInstance *instance = load(json::parse(R"([{"s": "2257"}, {"i": 0}, {"i": 4},
      {"i": 0}, {"i": -3}, {"i": 5}, {"f": 1}, {"i": 1}, {"s": "x"}, {"f": 1}, {"f": [0, 0, 0]}])"));
  EXPECT_EQ(instance->keys->count(), 0);
}

// The flag promises envelope data that is not there: the slot does without
// an envelope rather than keeping an empty one.
TEST_F(PersistTest, AnEnvelopeFlagWithoutDataGivesNoEnvelope) {
  std::size_t channelsBefore = face->group->channels.size();
  MixerInstance *instance = load(json::parse(R"([{"s": "2257"}, {"i": 0}, {"i": 3},
      {"i": 0}, {"i": 0}, {"i": 0}, {"i": 0}, {"i": 0}, {"i": 1},
      {"i": 10}, {"f": 1}, {"s": "jaw"}, {"i": 0}, {"s": ""}, {"s": ""}, {"f": -1},
      {"i": 1}, {"i": 1}, {"texture": {"layers": []}}, {"i": 0}, {"i": 0}])"));
  MixerSlot *slot = nth(instance->slots, 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->envelope(SlotSource::Keyframes), nullptr);
  EXPECT_EQ(slot->envelope(SlotSource::DrivenKey), nullptr);
  EXPECT_EQ(slot->maskTexture(), nullptr);
  EXPECT_EQ(face->group->channels.size(), channelsBefore);
}

TEST_F(PersistTest, NullArgumentsAreIgnored) {
  MixerInstance *instance = create();
  EXPECT_EQ(kovaLoad(instance, nullptr), nullptr);
  EXPECT_EQ(kovaSave(instance, nullptr), nullptr);
  EXPECT_EQ(kovaLoad(nullptr, nullptr), nullptr);
  EXPECT_EQ(kovaSave(nullptr, nullptr), nullptr);
  EXPECT_EQ(instance->needsRebuild, 0);
}

} // namespace
