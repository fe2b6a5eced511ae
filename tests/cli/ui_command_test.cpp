// kova-host ui: the example scripts against their dumps, a scripted edit
// that a later run reads back, and one message with no output for every
// kind of bad script line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
