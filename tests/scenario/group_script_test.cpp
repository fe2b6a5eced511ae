// The group example script: two effectors added on the example's nulls and
// two slots grouped through the panel. The saved scene holds two groups
// whose members load back in the same order, and runs as the same mix
// written by hand into the example's state.
#include <gtest/gtest.h>

#include <fstream>

#include "script_scenario.h"

namespace {

using namespace scenario;

const int driver = 0x10000001;
const int effectorNull = 0x10000002;
// Where the effector section starts (its clipping record).
const std::size_t effectorsStart = 43;

// Where the mixer section starts (the head slot's record): after the
// clipping, the two boxes, the count and six records per effector.
std::size_t mixerStart(const json &items) {
  return effectorsStart + 5 + 6 * items.at(effectorsStart + 4)["i"].get<std::size_t>();
}

// A saved slot runs from its i(10) record through its driver item: seven
// fixed records, then three optional parts (a flag and, when set, the data).
std::size_t slotEnd(const json &items, std::size_t start) {
  std::size_t at = start + 7;
  for (int part = 0; part < 3; ++part)
    at += items.at(at) == i(1) ? 2 : 1;
  return at + 1;
}

// Where the saved slot list of count slots starting at start ends.
std::size_t slotsEnd(const json &items, std::size_t start, int count) {
  for (int k = 0; k < count; ++k)
    start = slotEnd(items, start);
  return start;
}

// The example's slots by morph name, each as its saved records.
std::map<std::string, json> slotsOf(const json &items, std::size_t start, std::size_t count) {
  std::map<std::string, json> slots;
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t end = slotEnd(items, start);
    slots[items.at(start + 2)["s"]] = json(items.begin() + long(start), items.begin() + long(end));
    start = end;
  }
  return slots;
}

void append(json &to, const json &records) {
  to.insert(to.end(), records.begin(), records.end());
}

// The example's state with what the script does written by hand: the two
// added effectors; "wave" and "lift" moved into "G:pair", in that order,
// whose reference (a default slot) ends the mixer list.
json handWritten(const json &example) {
  json out(example.begin(), example.begin() + long(effectorsStart));
  append(out, {i(3), f(2.0), i(1), i(1), i(3)});
  struct Written {
    int item;
    double easeIn, easeOut, falloff, intensity;
  };
  for (const Written &e :
       {Written{effectorNull, 0, 0.5, 0.4, 1.0}, Written{driver, 0, 0, 0.25, 0.8},
        Written{effectorNull, 0, 0.6, 0.5, 1.0}})
    append(out, {i(5), i(e.item), f(e.easeIn), f(e.easeOut), f(e.falloff), f(e.intensity)});

  std::size_t mixer = mixerStart(example);
  EXPECT_EQ(example.at(mixer + 1), i(4)); // lift, twist, wave, G:combo
  std::map<std::string, json> slots = slotsOf(example, mixer + 2, 4);
  append(out, {i(0), i(3)});
  append(out, slots["twist"]);
  append(out, slots["G:combo"]);
  json reference = json::array();
  appendSlot(reference, Slot{1.0, "G:pair"});
  append(out, reference);

  // The example's one group, "G:combo" of "bulge" and "lift", stays first.
  std::size_t groupsStart = slotsEnd(example, mixer + 2, 4);
  EXPECT_EQ(example.at(groupsStart + 1), i(1));
  append(out, {i(0), i(2)});
  out.insert(out.end(), example.begin() + long(groupsStart + 2), example.end());
  append(out, {i(1), s("G:pair"), i(0), i(2)});
  append(out, slots["wave"]);
  append(out, slots["lift"]);
  return out;
}

// The groups of a saved state in order, each with its members' names.
std::vector<std::pair<std::string, std::vector<std::string>>> groupsOf(const json &items) {
  std::size_t mixer = mixerStart(items);
  std::size_t at = slotsEnd(items, mixer + 2, items.at(mixer + 1)["i"]);
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  int count = items.at(at + 1)["i"];
  at += 2;
  for (int g = 0; g < count; ++g) {
    std::string name = items.at(at + 1)["s"];
    int members = items.at(at + 3)["i"];
    at += 4;
    std::vector<std::string> names;
    for (int m = 0; m < members; ++m) {
      names.push_back(items.at(at + 2)["s"]);
      at = slotEnd(items, at);
    }
    groups.emplace_back(name, names);
  }
  return groups;
}

class GroupScript : public ScriptScenario {
protected:
  GroupScript() : ScriptScenario("kova-group") {}
};

TEST_F(GroupScript, TwoGroupsLoadBackInOrderAndRunAsTheHandWrittenMix) {
  ASSERT_TRUE(replayExample("group-effectors"));

  json savedScene = readJson(at("saved.json"));
  json saved = stateOf(savedScene);
  using Groups = std::vector<std::pair<std::string, std::vector<std::string>>>;
  EXPECT_EQ(groupsOf(saved),
            (Groups{{"G:combo", {"bulge", "lift"}}, {"G:pair", {"wave", "lift"}}}));

  // Loaded back and saved again, unchanged: the same groups and members.
  std::string empty = at("empty.ui");
  std::ofstream(empty) << "# nothing\n";
  HostRun again = kovaHost("ui '" + at("saved.json") + "' --script '" + empty + "' --save '" +
                           at("again.json") + "'");
  ASSERT_EQ(again.status, 0) << again.out;
  json againScene = readJson(at("again.json"));
  EXPECT_EQ(stateOf(againScene), saved);
  HostRun maps = kovaHost("maps '" + at("saved.json") + "'");
  EXPECT_NE(maps.out.find("G:combo"), std::string::npos) << maps.out;
  EXPECT_NE(maps.out.find("G:pair"), std::string::npos) << maps.out;

  json hand = readJson(example());
  json &handState = stateOf(hand);
  handState = handWritten(json(handState));
  std::ofstream(at("hand.json")) << hand.dump();
  ASSERT_EQ(saved.size(), handState.size()) << saved.dump();
  for (std::size_t k = effectorsStart; k < saved.size(); ++k)
    EXPECT_EQ(asWritten(saved[k]), asWritten(handState[k])) << "item " << k;

  std::vector<std::string> fromScript = expectSameRuns("saved", "hand");
  ASSERT_EQ(fromScript.size(), 61u);
  EXPECT_NE(fromScript, run(example(), at("example.mdd")));
}

} // namespace
