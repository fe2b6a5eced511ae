// The sequence example script: built from nothing on the example object by
// the user's actions, its dump as checked in, and a saved scene that runs
// exactly as the same sequence written by hand into the scene's state.
#include <gtest/gtest.h>

#include <fstream>

#include "script_scenario.h"

namespace {

using namespace scenario;

// What the script builds: four TCB keys, "bulge" and "wave" shifted by 16.2
// frames, "wave" past "lift"; looped and delayed by the inverted "delay" map.
Block handWrittenSequence() {
  Block block;
  block.interpolation = 5;
  block.loop = 1;
  block.timeWeightMap = "delay";
  block.timeOffset = 12;
  block.inverseMap = 1;
  block.keys = {{0, "<base>"},
                {31.2, "bulge", 1.0, 3, 0.5, 0, 0},
                {45, "lift"},
                {46.2, "wave", 0.8, 3, 0, -0.5, 0.25}};
  return block;
}

class SequenceScript : public ScriptScenario {
protected:
  SequenceScript() : ScriptScenario("kova-sequence") {}
};

TEST_F(SequenceScript, BuildsFromNothingAndSavesWhatTheHandWrittenSequenceRuns) {
  ASSERT_TRUE(replayExample("build-sequence", "--fresh"));

  json hand = readJson(example());
  stateOf(hand) = handWrittenSequence().items();
  std::ofstream(at("hand.json")) << hand.dump();

  // The saved block is the hand-written one, past the plug-in's own
  // description texts at its head.
  json savedScene = readJson(at("saved.json"));
  json saved = stateOf(savedScene);
  json written = handWrittenSequence().items();
  ASSERT_EQ(saved.size(), written.size()) << saved.dump();
  for (std::size_t i = 5; i < saved.size(); ++i)
    EXPECT_EQ(asFloats(saved[i]), asFloats(written[i])) << "item " << i;

  std::vector<std::string> fromScript = run(at("saved.json"), at("saved.mdd"));
  std::vector<std::string> byHand = run(at("hand.json"), at("hand.mdd"));
  ASSERT_EQ(fromScript.size(), 61u) << fromScript.front();
  EXPECT_EQ(fromScript, byHand);
  EXPECT_EQ(bytes(at("saved.mdd")), bytes(at("hand.mdd")));
  EXPECT_NE(fromScript[30].find("largest displacement 0."), std::string::npos) << fromScript[30];
}

} // namespace
