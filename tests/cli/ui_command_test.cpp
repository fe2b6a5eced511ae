// kova-host ui: the example scripts against their dumps, a scripted edit
// that a later run reads back, and one message with no output for every
// kind of bad script line.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "host_runner.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

class UiCommand : public TestFolder {
protected:
  UiCommand() : TestFolder("kova-ui") {}
  std::string outputs() {
    return " --save '" + (dir / "out/saved.json").string() + "' --dump '" +
           (dir / "out/dump.json").string() + "' --png '" + (dir / "out/png").string() + "'";
  }
  HostRun ui(const std::string &script) {
    return kovaHost("ui '" + example() + "' --script '" + script + "'" + outputs());
  }
  static std::string example() { return testing_paths::sourcePath("examples/example.json"); }
};

TEST_F(UiCommand, ExampleScriptsGiveTheirDumps) {
  for (const char *name : {"sequence", "effectors", "mixer", "common", "mixer_build"}) {
    std::string script = testing_paths::sourcePath(std::string("examples/ui/") + name + ".ui");
    HostRun run = ui(script);
    ASSERT_EQ(run.status, 0) << name << ": " << run.out;
    auto expected = nlohmann::json::parse(std::ifstream(
        testing_paths::sourcePath(std::string("examples/ui/") + name + ".dump.json")));
    EXPECT_EQ(readJson("out/dump.json"), expected) << name;
    EXPECT_TRUE(fs::exists(dir / "out/png/1-demo__Plane__ver_2257.png")) << name;
  }
}

TEST_F(UiCommand, AScriptedEditIsSavedAndTheSavedSceneRuns) {
  std::string script = write("edit.ui", "tab \"common\"\n"
                                        "set \"name\" \"face\"\n"
                                        "set \"sliders max\" 300\n"
                                        "tab \"sequence\"\n"
                                        "frame 3\n");
  HostRun run = ui(script);
  ASSERT_EQ(run.status, 0) << run.out;
  auto saved = readJson("out/saved.json");
  std::string state;
  for (const auto &item : saved["items"])
    if (item.contains("displacement"))
      state = item["displacement"]["state"].dump();
  EXPECT_NE(state.find("{\"s\":\"face\"}"), std::string::npos) << state;
  EXPECT_NE(state.find("300"), std::string::npos) << state;
  auto dump = readJson("out/dump.json");
  EXPECT_EQ(dump["panels"][0]["title"], "demo (Plane) ver:2257");
  EXPECT_GE(dump["updates"].get<int>(), 2);

  HostRun again = kovaHost("run '" + (dir / "out/saved.json").string() + "' --frames 0-2");
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(lines(again.out).size(), 4u) << again.out; // three frames and the speed
}

// The mix built in the mixer tab is what the saved scene holds: reopened,
// it shows the same keys, driver and blend, and evaluates to the same
// intensities at a frame between the keys.
TEST_F(UiCommand, TheMixBuiltInTheMixerTabIsSavedAndReadBack) {
  HostRun built = ui(testing_paths::sourcePath("examples/ui/mixer_build.ui"));
  ASSERT_EQ(built.status, 0) << built.out;
  fs::rename(dir / "out/saved.json", dir / "built.json");
  std::string check = write("check.ui", "tab \"mixer\"\n"
                                        "frame 20\n"
                                        "expect \"Morph Mixer List\" cell 4 0 \"bulge\"\n"
                                        "expect \"Morph Mixer List\" cell 4 1 \"46\"\n"
                                        "expect \"Morph Mixer List\" cell 4 2 \"E\"\n"
                                        "expect \"Morph Mixer List\" cell 5 1 \"33\"\n"
                                        "expect \"Morph Mixer List\" cell 5 2 \"D\"\n"
                                        "row \"Morph Mixer List\" 5\n"
                                        "expect \"channel\" value \"X\"\n"
                                        "expect \"driver\" value \"Driver\"\n"
                                        "row \"Morph Mixer List\" 6\n"
                                        "expect \"blend\" value 50\n");
  HostRun reread = kovaHost("ui '" + (dir / "built.json").string() + "' --script '" + check + "'");
  EXPECT_EQ(reread.status, 0) << reread.out;
  HostRun run = kovaHost("run '" + (dir / "built.json").string() + "' --frames 0-60");
  EXPECT_EQ(run.status, 0) << run.out;
}

struct BadLine {
  const char *script;
  const char *message;
};

TEST_F(UiCommand, EveryBadLineGivesOneMessageNamingItAndNoOutput) {
  const BadLine cases[] = {
      {"tab \"common\"\njump 3\n", ":2: unknown action \"jump\""},
      {"set \"no such\" 3\n", ":1: no control \"no such\""},
      {"tab \"common\"\nset \"name\" 3\n", ":2: control \"name\" (EditControl) takes no number"},
      {"tab \"common\"\nset \"sliders min\" \"many\"\n", ":2: control \"sliders min\""},
      {"set \"interpolation\" #9\n", ":1: control \"interpolation\" has no item #9"},
      {"# comment\nset \"name\" \"x\"\n", ":2: control \"name\" is hidden"},
      {"set \"frame\" 3\n", ":1: control \"frame\" is ghosted"},
      {"row \"Morph List\" 4\n", ":1: control \"Morph List\" has no row 4 (it has 4)"},
      {"press \"name\"\n", ":1: control \"name\" is hidden"},
      {"press kind:BorderControl#1\n",
       ":1: control \"kind:BorderControl\" (BorderControl) takes no press"},
      {"expect \"Loop sequence\" value 1\n", ":1: expected \"Loop sequence\" value 1.0, found 0"},
      {"set \"name\n", ":1: a quoted text is not closed"},
      {"mouse drag 1 2\n", ":1: mouse press, move or release"},
      {"drag \"shift frames\" 1 x\n", ":1: the drag distance must be a whole number, not \"x\""},
  };
  for (const BadLine &c : cases) {
    std::string script = write("bad.ui", c.script);
    HostRun run = ui(script);
    EXPECT_NE(run.status, 0) << c.script;
    EXPECT_EQ(lines(run.out).size(), 1u) << run.out;
    EXPECT_NE(run.out.find(script + c.message), std::string::npos)
        << c.script << " gave: " << run.out;
    EXPECT_TRUE(outputsEmpty()) << c.script;
  }
}

} // namespace

namespace {

// A script without an end of line stops at its first line's limit, in a
// moment, instead of reading on for ever; a long word comes back cut, at a
// character, with its length.
TEST_F(UiCommand, LongLinesAndWordsAreBoundedInTheMessage) {
  HostRun endless = kovaHost("ui '" + example() + "' --script /dev/zero" + outputs(), 60);
  EXPECT_EQ(endless.status, 1) << endless.out;
  EXPECT_EQ(endless.out, "kova-host: /dev/zero:1: the line is longer than 65536 bytes\n");
  EXPECT_TRUE(outputsEmpty());

  std::string longLine = write("long.ui", "tab \"common\"\n" + std::string(70000, 'x') + "\n");
  HostRun tooLong = ui(longLine);
  EXPECT_EQ(tooLong.out, "kova-host: " + longLine + ":2: the line is longer than 65536 bytes\n");

  // 79 letters and a two-byte character straddling the cut at 80.
  std::string word = std::string(79, 'a') + "\xc3\xa9" + std::string(60000, 'b');
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      {word + "\n", ":1: unknown action \"" + std::string(79, 'a') + "... (60081 bytes)\"\n"},
      {"frame " + word + "\n", ":1: the frame must be a whole number, not \"" +
                                   std::string(79, 'a') + "... (60081 bytes)\"\n"},
  };
  for (const Case &c : cases) {
    std::string script = write("word.ui", c.script);
    HostRun run = ui(script);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "kova-host: " + script + c.message);
    EXPECT_TRUE(outputsEmpty());
  }
  // The panels' own messages repeat it too: held to a thousand bytes.
  std::string script = write("control.ui", "set \"" + word + "\" 3\n");
  HostRun run = ui(script);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find(":1: no control \"aaaa"), std::string::npos) << run.out.substr(0, 200);
  EXPECT_LT(run.out.size(), 1100u + script.size());
}

} // namespace

namespace {

// Clicks carry their times on the script's clock: 150 ms apart on a group's
// row they open it, 800 ms apart they do not, wherever in a second of the
// wall clock the run falls.
TEST_F(UiCommand, TimedClicksInAScriptOpenTheGroupOnlyAsADoubleClick) {
  std::string quick = write("quick.ui", "tab \"mixer\"\n"
                                        "row \"Morph Mixer List\" 3 @1000\n"
                                        "row \"Morph Mixer List\" 3 @1150\n");
  std::string slow = write("slow.ui", "tab \"mixer\"\n"
                                      "row \"Morph Mixer List\" 3 @1000\n"
                                      "row \"Morph Mixer List\" 3 @1800\n");
  using namespace std::chrono;
  for (int phase : {50, 450, 850}) {
    auto second = duration_cast<milliseconds>(system_clock::now().time_since_epoch()) % 1000;
    std::this_thread::sleep_for(milliseconds((phase - second.count() + 1000) % 1000));
    HostRun opened = ui(quick);
    ASSERT_EQ(opened.status, 0) << opened.out;
    auto panels = readJson("out/dump.json")["panels"];
    ASSERT_EQ(panels.size(), 2u) << "a timed double click left the group shut, phase " << phase;
    EXPECT_EQ(panels[1]["title"], "kovaGroup-G:combo");
    HostRun shut = ui(slow);
    ASSERT_EQ(shut.status, 0) << shut.out;
    EXPECT_EQ(readJson("out/dump.json")["panels"].size(), 1u) << "two slow clicks, phase " << phase;
  }
}

// Every line is read before any is done: the line that does not parse is
// reported, not the earlier one that could not be done, and nothing is
// written. --check reads a script without a scene.
TEST_F(UiCommand, AScriptIsReadWholeBeforeItRunsAndCanBeCheckedAlone) {
  std::string script = write("bad.ui", "press \"nothing\"\n"
                                       "tab \"common\"\n"
                                       "frame 3 @100\n"
                                       "\"set\" 1\n");
  HostRun run = ui(script);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "kova-host: " + script +
                         ":3: only a click (row, press, mouse) takes a time, not frame\n" + script +
                         ":4: a line starts with an action, not a quoted text\n");
  EXPECT_TRUE(outputsEmpty());

  HostRun checked = kovaHost("ui --check '" + script + "'");
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.out, run.out);

  HostRun good = kovaHost("ui --check '" + testing_paths::sourcePath("examples/ui/sheet.ui") + "'");
  EXPECT_EQ(good.status, 0) << good.out;
  EXPECT_NE(good.out.find("sheet.ui: "), std::string::npos) << good.out;
  EXPECT_NE(good.out.find(" actions, every line reads"), std::string::npos) << good.out;

  std::string many;
  for (int i = 0; i < 25; ++i)
    many += "jump\n";
  HostRun capped = kovaHost("ui --check '" + write("many.ui", many) + "'");
  EXPECT_EQ(capped.status, 1);
  std::vector<std::string> reported = lines(capped.out);
  ASSERT_EQ(reported.size(), 21u) << capped.out;
  EXPECT_EQ(reported.back(), (dir / "many.ui").string() + ": 5 more lines do not parse");

  HostRun both = kovaHost("ui '" + example() + "' --check '" + script + "'");
  EXPECT_NE(both.status, 0);
  EXPECT_NE(both.out.find("excludes"), std::string::npos) << both.out;
}

// A percentage typed as a whole number shows as typed in the lists and fields, both while typed
// (kept as the nearest double: 0.29 * 100 is 28.999999999999996) and after a save and reload
// (kept as a float: 0.7f * 100 is 69.9999988).
TEST_F(UiCommand, TypedPercentagesShowAsTypedBeforeAndAfterASaveAndReload) {
  const std::string typed = "tab \"sequence\"\n"
                            "frame 0\nset \"Add Morph\" \"bulge\"\nset \"intensity\" 29\n"
                            "frame 10\nset \"Add Morph\" \"wave\"\nset \"intensity\" 57\n"
                            "frame 20\nset \"Add Morph\" \"lift\"\nset \"intensity\" -58\n"
                            "frame 30\nset \"Add Morph\" \"bulge\"\nset \"intensity\" 70\n"
                            "tab \"mixer\"\nset \"Add Morph\" \"wave\"\nset \"intensity\" 29\n";
  const std::string shown = "tab \"sequence\"\n"
                            "expect \"Morph List\" cell 0 2 \"29\"\n"
                            "expect \"Morph List\" cell 1 2 \"57\"\n"
                            "expect \"Morph List\" cell 2 2 \"-58\"\n"
                            "expect \"Morph List\" cell 3 2 \"70\"\n"
                            "row \"Morph List\" 3\n"
                            "expect \"intensity\" value 70\n"
                            "tab \"mixer\"\n"
                            "expect \"Morph Mixer List\" cell 0 1 \"29\"\n"
                            "row \"Morph Mixer List\" 0\n"
                            "expect \"intensity\" value 29\n";
  HostRun first =
      kovaHost("ui '" + example() + "' --fresh --script '" + write("typed.ui", typed + shown) +
               "' --save '" + (dir / "typed.json").string() + "'");
  ASSERT_EQ(first.status, 0) << first.out;
  HostRun reloaded = kovaHost("ui '" + (dir / "typed.json").string() + "' --script '" +
                              write("shown.ui", shown) + "'");
  EXPECT_EQ(reloaded.status, 0) << reloaded.out;
}

} // namespace
