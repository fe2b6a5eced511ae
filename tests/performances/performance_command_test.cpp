// kova-host lipsync and capture as a user runs them: what an existing
// sequence or slot becomes, and one message with no output for bad input.
#include <gtest/gtest.h>

#include "../cli/host_runner.h"
#include "test_folder.h"

namespace {

using nlohmann::json;

// Builds the scene document the commands read, with the given state as the object's saved
// displacement; null means nothing has been saved yet. The five morphs each move point 0 by 0.1 in
// x. Their order matters, because the unmapped shapes case expects the message to list them as A,
// B, X, jawOpen, mouthClose, and the notice about a long track expects the last frame 60.
json scene(const json &state) {
  json vmaps = json::array();
  for (const char *name : {"A", "B", "X", "jawOpen", "mouthClose"})
    vmaps.push_back({{"type", "MORF"}, {"name", name}, {"dim", 3}, {"values", {{0, 0.1, 0, 0}}}});
  return {{"fps", 30},
          {"frames", {0, 60}},
          {"items",
           {{{"name", "face"},
             {"mesh",
              {{"points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
               {"polygons", {{0, 1, 2}}},
               {"vmaps", vmaps}}},
             {"displacement", {{"server", "Kova"}, {"state", state}}}}}}};
}

// Each test writes its inputs into the folder, runs the command through run() and reads back
// out/saved.json. A test that runs twice moves the saved file away first, so that what it reads or
// checks next comes from the later run.
class PerformanceCommand : public TestFolder {
protected:
  PerformanceCommand() : TestFolder("kova-performance-command") {}
  // The save path is appended here, so a caller must not give --save itself. The quotes keep a
  // folder name with spaces in one argument.
  HostRun run(const std::string &arguments) {
    return kovaHost(arguments + " --save '" + (dir / "out" / "saved.json").string() + "'");
  }
  std::string path(const std::string &name) { return "'" + (dir / name).string() + "'"; }
  // The saved block's sequence: interpolation code and (frame, morph) keys.
  std::pair<int, std::vector<std::pair<double, std::string>>> sequence() {
    // The state is a flat array read by position: item 13 holds the interpolation code, item 18
    // the key count, and six items per key follow from 19.
    json state = readJson("out/saved.json")["items"][0]["displacement"]["state"];
    std::vector<std::pair<double, std::string>> keys;
    int count = state[18]["i"];
    // The frame is the second item of a key's six and the morph the fourth. For k = 1 the key
    // begins at 25, so the frame is read from 26 and the morph from 28.
    for (int k = 0; k < count; ++k)
      keys.emplace_back(state[19 + 6 * k + 1]["f"], state[19 + 6 * k + 3]["s"]);
    return {state[13]["i"], keys};
  }
};

// Two rows thirty frames apart: JawOpen rises from 0 to 1, MouthClose stays at 0.5, and HeadYaw
// matches no morph of scene(), which brings out the notice about skipped channels.
const char *kTake = "Timecode,BlendShapeCount,JawOpen,MouthClose,HeadYaw\n"
                    "00:00:00:00.000,3,0.0,0.5,0.1\n00:00:00:30.000,3,1.0,0.5,0.2\n";

TEST_F(PerformanceCommand, ATrackReplacesOrJoinsTheSequenceAsAsked) {
  write("scene.json", scene(nullptr).dump());
  write("one.tsv", "0.0\tA\n1.0\tX\n");
  // At 30 fps the closing X falls on frame 15, or on frame 25 when the track starts at 10.
  write("two.tsv", "0.0\tB\n0.5\tX\n");
  HostRun first = run("lipsync " + path("scene.json") + " " + path("one.tsv"));
  ASSERT_EQ(first.status, 0) << first.out;
  // Keys at 0 + 1 and 30 - 1 for A, 30 + 1 for the closing X; linear.
  auto [code, keys] = sequence();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(keys, (std::vector<std::pair<double, std::string>>{{1, "A"}, {29, "A"}, {31, "X"}}));

  // A scene with a catmull-rom sequence: the keys join it in frame order
  // and its interpolation stays; --replace starts afresh, in linear.
  std::filesystem::rename(dir / "out" / "saved.json", dir / "keyed.json");
  json keyed = readJson("keyed.json");
  // This is the same item that sequence() reads as the interpolation code. Changing it from 1 to 3
  // makes a kept code distinguishable from the linear one a new sequence gets.
  keyed["items"][0]["displacement"]["state"][13]["i"] = 3;
  write("keyed.json", keyed.dump());
  HostRun joined = run("lipsync " + path("keyed.json") + " " + path("two.tsv") + " --start 10");
  ASSERT_EQ(joined.status, 0) << joined.out;
  EXPECT_NE(joined.out.find("interpolation is kept"), std::string::npos) << joined.out;
  auto [joinedCode, joinedKeys] = sequence();
  EXPECT_EQ(joinedCode, 3);
  // B starts at 10 and ends at 25, so with one frame on either side of a boundary its keys are 11
  // and 24, and X begins at 26. They fall between the existing keys at 1 and 29, which proves a
  // merge by frame and not an append.
  EXPECT_EQ(joinedKeys, (std::vector<std::pair<double, std::string>>{
                            {1, "A"}, {11, "B"}, {24, "B"}, {26, "X"}, {29, "A"}, {31, "X"}}));
  // keyed.json is still as it was before the join, since that run saved elsewhere. Without --start
  // the track begins at frame 0.
  HostRun replaced =
      run("lipsync " + path("keyed.json") + " " + path("two.tsv") + " --replace --blend 0");
  ASSERT_EQ(replaced.status, 0) << replaced.out;
  auto [replacedCode, replacedKeys] = sequence();
  EXPECT_EQ(replacedCode, 1);
  // With no blend the two keys of a boundary meet on frame 15, B first and then X, so their order
  // is what makes the step go the right way. None of the old A and X keys remain.
  EXPECT_EQ(replacedKeys,
            (std::vector<std::pair<double, std::string>>{{0, "B"}, {15, "B"}, {15, "X"}}));
}

TEST_F(PerformanceCommand, ATakeMakesOneSlotPerMappedChannelAndReusesOnlyWithReplace) {
  write("scene.json", scene(nullptr).dump());
  write("take.csv", kTake);
  HostRun first = run("capture " + path("scene.json") + " " + path("take.csv"));
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_NE(first.out.find("1 channel has no morph and is skipped: HeadYaw"), std::string::npos)
      << first.out;
  json state = readJson("out/saved.json")["items"][0]["displacement"]["state"];
  // Names are gathered in state order, so the comparison also checks that slots follow the order
  // of the take's columns.
  std::vector<std::string> slots;
  for (std::size_t i = 0; i + 1 < state.size(); ++i)
    if (state[i] == json{{"i", 10}} && state[i + 2].contains("s"))
      slots.push_back(state[i + 2]["s"]);
  EXPECT_EQ(slots, (std::vector<std::string>{"jawOpen", "mouthClose"}));

  // The first result becomes the input of the next runs, and its removal from the output folder
  // lets the check after the refused run see only what that run left.
  std::filesystem::rename(dir / "out" / "saved.json", dir / "keyed.json");
  HostRun again = run("capture " + path("keyed.json") + " " + path("take.csv"));
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.out.find("the mixer already has a slot for \"jawOpen\" (channel JawOpen)"),
            std::string::npos)
      << again.out;
  EXPECT_TRUE(outputsEmpty());
  HostRun replaced = run("capture " + path("keyed.json") + " " + path("take.csv") + " --replace");
  ASSERT_EQ(replaced.status, 0) << replaced.out;
  json after = readJson("out/saved.json")["items"][0]["displacement"]["state"];
  // Counts the slot markers again: two means the slots were reused, where adding new ones would
  // give four.
  int slotCount = 0;
  for (const json &item : after)
    slotCount += item == json{{"i", 10}};
  EXPECT_EQ(slotCount, 2);
}

// The good files beside the bad ones matter: each case has one fault, so the message it gets can
// be tied to that fault.
TEST_F(PerformanceCommand, BadInputGetsOneMessageAndNoOutput) {
  write("scene.json", scene(nullptr).dump());
  write("shapes.tsv", "0.0\tA\n0.5\tQ\n1.0\tZ\n1.5\tX\n");
  write("ok.tsv", "0.0\tA\n1.0\tX\n");
  write("take.csv", kTake);
  write("notjson.json", "{\"A\": ");
  write("lacking.json", R"({"A": "Phoneme.MBP"})");
  write("badfield.json", R"({"A": {"morph": "B", "amount": "loud"}})");
  write("moho.dat", "MohoSwitch1\n1 A\n");
  write("both.json", R"({"JawOpen": "jawOpen", "MouthClose": "jawOpen"})");
  struct Case {
    const char *what;
    std::string arguments;
    std::string message;
  } cases[] = {
      {"unmapped shapes", "lipsync " + path("scene.json") + " " + path("shapes.tsv"),
       "shapes.tsv: no morph for the shapes Q, Z (map them with --map); the object's morphs: "
       "A, B, X, jawOpen, mouthClose"},
      {"map not JSON",
       "lipsync " + path("scene.json") + " " + path("ok.tsv") + " --map " + path("notjson.json"),
       "notjson.json: not JSON"},
      {"map names a missing morph",
       "lipsync " + path("scene.json") + " " + path("ok.tsv") + " --map " + path("lacking.json"),
       "lacking.json: \"A\": the object has no morph \"Phoneme.MBP\""},
      {"map field of the wrong type",
       "lipsync " + path("scene.json") + " " + path("ok.tsv") + " --map " + path("badfield.json"),
       "badfield.json: \"A\".amount: expected a number"},
      {"moho without --fps", "lipsync " + path("scene.json") + " " + path("moho.dat"),
       "moho.dat: a Moho switch file counts frames without a rate: give --fps"},
      {"two channels on one morph",
       "capture " + path("scene.json") + " " + path("take.csv") + " --map " + path("both.json"),
       "take.csv: the channels JawOpen and MouthClose both drive the morph \"jawOpen\""},
      {"no such track", "lipsync " + path("scene.json") + " " + path("none.tsv"),
       "none.tsv: cannot read the file"},
      {"negative tolerance",
       "capture " + path("scene.json") + " " + path("take.csv") + " --tolerance -1",
       "--tolerance must lie within 0 and 1"},
  };
  // Messages are matched as a part of the output because the full text begins with a path that
  // differs between runs.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HostRun result = run(c.arguments);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    EXPECT_TRUE(outputsEmpty());
  }
  // Saving over the track is refused before anything is read.
  HostRun over = kovaHost("lipsync " + path("scene.json") + " " + path("ok.tsv") + " --save " +
                          path("ok.tsv"));
  // kovaHost() is called directly above because run() would add a second --save.
  EXPECT_EQ(over.status, 1) << over.out;
  EXPECT_NE(over.out.find("--save"), std::string::npos) << over.out;
}

TEST_F(PerformanceCommand, ATrackLongerThanTheSceneIsKeyedWholeWithANotice) {
  write("scene.json", scene(nullptr).dump());
  // Ten seconds at 30 fps end at frame 300, and the closing key comes one frame later, half the
  // blend, hence 301.
  write("long.tsv", "0.0\tA\n10.0\tX\n");
  HostRun result = run("lipsync " + path("scene.json") + " " + path("long.tsv"));
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("the track runs to frame 301, past the scene's last frame 60; all "
                            "of it is keyed"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(sequence().second.back(), (std::pair<double, std::string>{301, "X"}));
}

} // namespace
