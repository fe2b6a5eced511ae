// Eight scripts of edits an artist tried in the panels, each replayed on the
// example scene (its sheet range widened) as `kova-host ui` does, its
// expectations checked. After each, the object as the panel session deforms
// it at three frames must be, float for float, what `kova-host run` gives for
// the scene saved from that session as `--save` saves it. (A slot's blend is
// saved as a 32-bit float, so the scripts set blends that one holds exactly.)
#include <gtest/gtest.h>

#include <fstream>

#include "commands/panel_session.h"
#include "commands/scene_writer.h"
#include "commands/ui_script.h"
#include "io/mdd_reader.h"
#include "script_scenario.h"

namespace {

using namespace scenario;

struct Replay {
  const char *name;
  bool fresh;
  const char *script;
};

const Replay replays[] = {
    {"held value let go at the next frame", true, R"(
tab "mixer"
set "Add Morph" "lift"
frame 0
set "intensity" 0
frame 60
set "intensity" 100
set "Add Morph" "bulge"
set "Add Morph" "wave"
row "Morph Mixer List" 1
row "Morph Mixer List" 2 +ctrl
answer ok "group name=g"
press "make group"
row "Morph Mixer List" 1
row "Morph Mixer List" 1
panel "KV (Plane) ver:2257"
key delete
panel "kovaGroup-G:g"
row "Morph Mixer List" 0
set "intensity" 40
panel "KV (Plane) ver:2257"
tab "sequence"
tab "mixer"
frame 30
expect "Morph Mixer List" cell 0 1 "50"
)"},
    {"slot deleted while its curve and mask are on show", true, R"(
tab "mixer"
set "Add Morph" "bulge"
set "Add Morph" "wave"
press "set key"
press "show envelope"
press "texture mask"
key delete
expect "Morph Mixer List" cell 0 0 "bulge"
)"},
    {"tab round trip keeps the slot's enabling rules", false, R"(
tab "mixer"
row "Morph Mixer List" 0
tab "sequence"
tab "mixer"
expect "blend" state ghosted
expect "driver" state ghosted
expect "channel" state ghosted
row "Morph Mixer List" 2
tab "common"
tab "mixer"
expect "blend" state shown
set "blend" 25
tab "sequence"
row "Morph List" 0
set "interpolation" "linear"
tab "mixer"
tab "sequence"
expect "TCB" state ghosted
)"},
    {"missing channel said again and no curve made", true, R"(
tab "mixer"
set "Add Morph" "bulge"
set kind:PopupControl#1 "driven key"
set "intensity" 40
frame 10
set "intensity" 60
expect message "please select a channel by either double click on it or click select button"
expect "Morph Mixer List" cell 0 2 ""
)"},
    {"slider range at the int's end", true, R"(
tab "common"
set "sliders min" 2147483647
expect "sliders min" value 2147483646
expect "sliders max" value 2147483647
set "sliders max" -2147483648
expect "sliders min" value -2147483648
expect "sliders max" value -2147483647
)"},
    {"sheet opened on a wide range", false, R"(
tab "mixer"
press "kovaSheet"
panel "kovaSheet-demo"
expect kind:NumControl#2 value 10000
)"},
    {"channel shows what the slot holds", true, R"(
tab "mixer"
set "Add Morph" "bulge"
set kind:PopupControl#1 "driven key"
set "channel" "H"
set "driver" "Driver"
expect "channel" value "X"
set "channel" "Y"
set "intensity" 70
expect "channel" value "Y"
)"},
    {"effector and key deleted leave nothing to edit", false, R"(
tab "effectors"
set "Add Effector" "Effector"
set "falloff" 40
key delete
expect "Effectors List" value -1
expect "falloff" state ghosted
tab "sequence"
row "Morph List" 1
key delete
expect "Morph List" value -1
expect "intensity" state ghosted
)"},
};

const int shownFrames[] = {4, 30, 53};

class PanelDeformsAsRun : public ScriptScenario {
protected:
  PanelDeformsAsRun() : ScriptScenario("kova-panel-run") {}

  // The example scene with its sheet range widened to 0..10000 frames.
  std::string exampleScene() {
    json scene = readJsonFile(example());
    json &state = stateOf(scene);
    EXPECT_EQ(state.at(7), i(60)) << "the sheet's end frame";
    state.at(7) = i(10000);
    return write("example.json", scene.dump());
  }
  static json readJsonFile(const std::string &path) { return json::parse(std::ifstream(path)); }
};

TEST_F(PanelDeformsAsRun, EachScriptSavesWhatThePanelShowed) {
  std::string scene = exampleScene();
  for (const Replay &replay : replays) {
    SCOPED_TRACE(replay.name);
    std::vector<std::vector<simhost::Point>> shown;
    {
      simhost::PanelSession session({scene, testing_paths::pluginPath(), "", replay.fresh});
      try {
        simhost::runScript(replay.script, replay.name, session.actions(), session.host());
      } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
        continue;
      }
      for (int frame : shownFrames) {
        session.actions().frame(frame);
        shown.push_back(session.deformedPoints());
      }
      simhost::writeSceneFile(at("saved.json"),
                              simhost::sceneWithSavedStates(session.scene(), session.host()));
    }
    // The sheet's range is saved as loaded, the sheet opened or not.
    json saved = readJsonFile(at("saved.json"));
    if (!replay.fresh) {
      EXPECT_EQ(stateOf(saved).at(7), i(10000));
    }
    HostRun run =
        kovaHost("run '" + at("saved.json") + "' --frames 0-60 --mdd '" + at("saved.mdd") + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    simhost::MddReader mdd(at("saved.mdd"));
    for (std::size_t k = 0; k < shown.size(); ++k)
      EXPECT_EQ(mdd.frame(std::size_t(shownFrames[k])), shown[k]) << "frame " << shownFrames[k];
  }
}

} // namespace
