// Damaged and hostile blocks: every cut, absurd and negative counts, and
// items of the wrong kind load without a crash or a long loop, and keep what
// they can.
#include "persist_fixture.h"

#include <climits>

#include "host/callbacks.h"
#include "services/message_log.h"

namespace {

using nlohmann::json;

class HostileBlock : public PersistTest {
protected:
  void SetUp() override {
    PersistTest::SetUp();
    // The base SetUp has to run first, because populated() works on the face, driver and lamp it
    // makes and on the activated plugin.
    block = save(populated());
  }

  // Loads the block into a new instance and checks what it saves can be
  // read again; answers the instance.
  MixerInstance *loadAndResave(const json &damaged) {
    // Both loads go through the fixture, so the second instance, made from the saved result, stays
    // in its list until TearDown. StateReader's constructor throws on a malformed array, which is
    // what the no-throw check would catch.
    MixerInstance *instance = load(damaged);
    json again = save(instance);
    EXPECT_NO_THROW(load(again));
    return instance;
  }

  // Adds up the keys, effectors, mixer slots, groups and group members, so that one number can be
  // held against the size of the block.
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
  // Both ends are included: size 0 gives an empty array and block.size() the undamaged block.
  for (std::size_t size = 0; size <= block.size(); ++size) {
    MixerInstance *instance = loadAndResave(json(block.begin(), block.begin() + long(size)));
    // From six items on the name has to be there; shorter cuts are only loaded and saved again.
    if (size > 5) {
      EXPECT_STREQ(instance->name.c_str(), "legs") << size;
    }
    destroy(instance);
  }
}

TEST_F(HostileBlock, AbsurdAndNegativeCountsEndAtTheData) {
  for (std::size_t index = 0; index < block.size(); ++index) {
    // contains() comes first because operator[] on a non-const object would insert a null under
    // the missing key and change the block itself. Arrays of ints are passed over.
    if (!block[index].contains("i") || !block[index]["i"].is_number())
      continue;
    // Each lone int gets these values in turn, whether or not it is a count, so the test needs no
    // knowledge of the layout.
    for (int count : {2000000000, INT_MAX, -1, INT_MIN}) {
      json damaged = block;
      damaged[index] = {{"i", count}};
      MixerInstance *instance = loadAndResave(damaged);
      // The bound rests on each loaded element using up at least one item. With a count of
      // 2000000000 the total must still stay within the number of items in the block.
      EXPECT_LE(elementCount(instance), int(block.size())) << index << " " << count;
      destroy(instance);
    }
  }
}

TEST_F(HostileBlock, ItemsOfAnotherKindAreNotTakenForThisOne) {
  // These are all well-formed items, so StateReader's constructor takes them and the mismatch
  // first shows when kovaLoad reads them.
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
  // The -3 stands where the block above has 2000000000. Items shaped like a key record follow it,
  // so a loop that ran on a negative count would find something to append.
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

// What the host's messages say after a load: nothing for an intact block, an empty one, or one that
// ends between records (an older block holds fewer), one warning for an item a record announced but
// the data cannot give, however many items follow it, and one for envelope data the host cannot
// load.
TEST_F(PersistTest, ADamagedBlockWarnsOnceAndAnIntactOrShorterOneDoesNot) {
  const std::string damaged = "warning: Kova: the saved state is damaged / "
                              "only what could be read was loaded";
  const std::string envelope = "warning: Kova: an envelope of the saved state could not be read / "
                               "its slot was loaded without it";
  const struct {
    const char *name;
    json block;
    std::vector<std::string> messages;
  } cases[] = {
      {"intact", save(populated()), {}},
      {"empty, as a scene file holds Kova newly applied", json::array(), {}},
      {"ends after a six-item header",
       json::parse(R"([{"s": "2257"}, {"i": 6}, {"s": "1.1"}, {"s": ""}, {"s": ""},
                       {"s": "short"}, {"i": 7}, {"i": 90}])"),
       {}},
      {"header cut inside",
       json::parse(R"([{"s": "2257"}, {"i": 9}, {"s": "1.1"}, {"s": ""}])"),
       {damaged}},
      {"a text where the header's int stands",
       json::parse(R"([{"s": "2257"}, {"i": 6}, {"s": "1.1"}, {"s": ""}, {"s": ""},
                       {"s": "short"}, {"s": "7"}, {"i": 90}])"),
       {damaged}},
      {"an envelope flag without its data",
       json::parse(R"([{"s": "2257"}, {"i": 0}, {"i": 3},
           {"i": 0}, {"i": 0}, {"i": 0}, {"i": 0}, {"i": 0}, {"i": 1},
           {"i": 10}, {"f": 1}, {"s": "jaw"}, {"i": 0}, {"s": ""}, {"s": ""}, {"f": -1},
           {"i": 1}, {"i": 1}, {"texture": {"layers": []}}, {"i": 0}, {"i": 0}])"),
       {envelope}},
  };
  for (const auto &c : cases) {
    host.messages().clear();
    destroy(load(c.block));
    std::vector<std::string> messages;
    for (const simhost::Message &message : host.messages().all())
      messages.push_back(message.kind + ": " + message.line1 + " / " + message.line2);
    EXPECT_EQ(messages, c.messages) << c.name;
  }
}

TEST_F(HostileBlock, EveryCutWarnsAtMostOnce) {
  int warned = 0;
  for (std::size_t size = 0; size < block.size(); ++size) {
    host.messages().clear();
    destroy(load(json(block.begin(), block.begin() + long(size))));
    EXPECT_LE(host.messages().all().size(), 1u) << size;
    warned += int(host.messages().all().size());
  }
  EXPECT_GT(warned, 0);
}

TEST_F(PersistTest, NullArgumentsAreIgnored) {
  MixerInstance *instance = create();
  EXPECT_EQ(kovaLoad(instance, nullptr), nullptr);
  EXPECT_EQ(kovaSave(instance, nullptr), nullptr);
  EXPECT_EQ(kovaLoad(nullptr, nullptr), nullptr);
  EXPECT_EQ(kovaSave(nullptr, nullptr), nullptr);
  // A successful load also returns nullptr, so the return values alone prove little. A real load
  // sets needsRebuild to 1; the 0 shows the instance was left alone.
  EXPECT_EQ(instance->needsRebuild, 0);
}

} // namespace
