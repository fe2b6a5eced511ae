// The effectors example script: two effectors added on the example's nulls
// through the panel, its dump as checked in, a saved block holding exactly
// what the artist set, and a run of it equal to the same effectors written
// by hand into the scene's state.
#include <gtest/gtest.h>

#include <fstream>

#include "script_scenario.h"

namespace {

using namespace scenario;

const int driver = 0x10000001;
const int effectorNull = 0x10000002;

// The example's effector section (items 43 to 53: clipping, the two boxes,
// one effector) as the script leaves it: clipping 1.2, the sequence not
// affected, the example's effector and the two added ones.
json handWrittenEffectors() {
  json section = {i(3), f(1.2), i(0), i(1), i(3)};
  struct Written {
    int item;
    double easeIn, easeOut, falloff, intensity;
  };
  for (const Written &e :
       {Written{effectorNull, 0, 0.5, 0.4, 1.0}, Written{driver, 0.4, -0.3, 0.25, 0.8},
        Written{effectorNull, 0, 0.6, 0.5, 1.5}})
    for (json item : {i(5), i(e.item), f(e.easeIn), f(e.easeOut), f(e.falloff), f(e.intensity)})
      section.push_back(item);
  return section;
}

const std::size_t sectionStart = 43;
const std::size_t sectionEnd = 54;

class EffectorsScript : public ScriptScenario {
protected:
  EffectorsScript() : ScriptScenario("kova-effectors") {}
};

TEST_F(EffectorsScript, SavesWhatTheArtistSetAndRunsAsTheHandWrittenEffectors) {
  ASSERT_TRUE(replayExample("add-effectors"));

  json hand = readJson(example());
  json &handState = stateOf(hand);
  ASSERT_EQ(handState[sectionStart], i(3));
  ASSERT_EQ(handState[sectionEnd], i(0)); // the mixer section's head
  json original = handState;
  handState.erase(handState.begin() + sectionStart, handState.begin() + sectionEnd);
  json section = handWrittenEffectors();
  handState.insert(handState.begin() + sectionStart, section.begin(), section.end());
  std::ofstream(at("hand.json")) << hand.dump();

  json savedScene = readJson(at("saved.json"));
  json saved = stateOf(savedScene);
  ASSERT_EQ(saved.size(), handState.size()) << saved.dump();
  for (std::size_t k = sectionStart; k < sectionStart + section.size(); ++k)
    EXPECT_EQ(asFloats(saved[k]), asFloats(handState[k])) << "item " << k;

  std::vector<std::string> fromScript = expectSameRuns("saved", "hand");
  ASSERT_EQ(fromScript.size(), 61u);
  // The edits matter: the example as it was moves the points otherwise.
  EXPECT_NE(fromScript, run(example(), at("example.mdd")));
}

} // namespace
