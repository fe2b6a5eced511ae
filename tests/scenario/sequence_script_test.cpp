// The sequence example script and a whole mix with a sequence, each built
// from nothing on the example object by the user's actions: the saved scene
// runs exactly as the same state written by hand into the scene.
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

// A whole mix and sequence built from nothing in one script: three morphs
// in the mixer ("bulge" keyed at frames 10 and 40, "wave" driven by the
// null "Driver", "lift" blended), then the sequence of build-sequence.ui.
const char *mixAndSequence = R"(tab "mixer"
set "Add Morph" "bulge"
set "Add Morph" "wave"
set "Add Morph" "lift"
row "Morph Mixer List" 0
frame 10
set "intensity" 30
frame 40
set "intensity" 80
row "Morph Mixer List" 1
set kind:PopupControl#1 "driven key"
set "driver" "Driver"
set "channel" "X"
frame 0
set "intensity" 0
frame 60
set "intensity" 100
row "Morph Mixer List" 2
set "blend keys" 1
set "blend" 50
tab "sequence"
set "interpolation" "TCB"
frame 0
set "Add Morph" "<base>"
frame 15
set "Add Morph" "bulge"
set "TCB" 0.5 0 0
frame 30
set "Add Morph" "wave"
set "intensity" 80
set "TCB" 0 -0.5 0.25
frame 45
set "Add Morph" "lift"
row "Morph List" 1
row "Morph List" 2 +ctrl
drag "shift frames" 1 5 12
drag "shift frames" 0 80 150
set "Loop sequence" 1
set "time weight" "delay"
set "time offset" 12
set "inverse map" 1
)";

// The mix as the script sets it, in the example's 30 frames per second: the
// keys auto-keyed where the slider moved (TCB, the host's new-key shape),
// the driven keys at the null's X of 0 (frame 0) and 1 (frame 60).
Block handWrittenMixAndSequence() {
  Block block = handWrittenSequence();
  const double fps = 30;
  Slot bulge{0.8, "bulge"};
  bulge.keyEnvelope = envelope({{10 / fps, 0.3}, {40 / fps, 0.8}}, "tcb");
  // Saved with the value last evaluated: at frame 45 the null's X is 0.75.
  Slot wave{0.75, "wave", 1, "Driver", "Position.X"};
  wave.drivenEnvelope = envelope({{0, 0}, {1, 1}}, "tcb");
  wave.driverItem = 0x10000001;
  Slot lift{1.0, "lift"};
  lift.blend = 0.5;
  block.slots = {bulge, wave, lift};
  return block;
}

class SequenceScript : public ScriptScenario {
protected:
  SequenceScript() : ScriptScenario("kova-sequence") {}

  // Writes the example with the block as its state (NAME.json).
  void writeExampleWith(const Block &block, const std::string &name) {
    json scene = readJson(example());
    stateOf(scene) = block.items();
    std::ofstream(at(name + ".json")) << scene.dump();
  }
  // The saved block is the hand-written one, past the plug-in's own
  // description texts at its head.
  void expectSavedAs(const Block &block) {
    json savedScene = readJson(at("saved.json"));
    json saved = stateOf(savedScene);
    json written = block.items();
    ASSERT_EQ(saved.size(), written.size()) << saved.dump();
    for (std::size_t i = 5; i < saved.size(); ++i)
      EXPECT_EQ(asWritten(saved[i]), asWritten(written[i])) << "item " << i;
  }
};

TEST_F(SequenceScript, BuildsFromNothingAndSavesWhatTheHandWrittenSequenceRuns) {
  ASSERT_TRUE(replayExample("build-sequence", "--fresh"));

  writeExampleWith(handWrittenSequence(), "hand");
  expectSavedAs(handWrittenSequence());

  std::vector<std::string> fromScript = expectSameRuns("saved", "hand");
  ASSERT_EQ(fromScript.size(), 61u);
  EXPECT_NE(fromScript[30].find("largest displacement 0."), std::string::npos) << fromScript[30];
}

TEST_F(SequenceScript, AMixAndSequenceBuiltInOneScriptRunAsTheSameWrittenByHand) {
  std::string script = at("mix-and-sequence.ui");
  std::ofstream(script) << mixAndSequence;
  HostRun ui = kovaHost("ui '" + example() + "' --fresh --script '" + script + "' --save '" +
                        at("saved.json") + "'");
  ASSERT_EQ(ui.status, 0) << ui.out;

  writeExampleWith(handWrittenMixAndSequence(), "hand");
  expectSavedAs(handWrittenMixAndSequence());

  std::vector<std::string> fromScript = expectSameRuns("saved", "hand");
  ASSERT_EQ(fromScript.size(), 61u);
  // The mix moves the points beyond what the sequence alone does.
  writeExampleWith(handWrittenSequence(), "sequence");
  EXPECT_NE(fromScript, run(at("sequence.json"), at("sequence.mdd")));
}

} // namespace
