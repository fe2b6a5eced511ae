// kova-host run: outputs of a good run, and one clear message with no output
// at all for every kind of bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "host_runner.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

// Drives the kova-host program by command line and judges it by exit status, printed text and the
// files it leaves. Scene files written by the tests and the output paths built by outputs() lie
// under the fixture's own folder, dir, while the example scene comes from the source tree. Good
// runs are checked file by file or line by line. Bad runs ask for the same outputs, so that
// outputsEmpty() can show that the failure came before anything was written.
class RunCommand : public TestFolder {
protected:
  RunCommand() : TestFolder("kova-run") {}
  // Gives the four output options as one piece of command line. The single quotes keep a path with
  // spaces in it as one argument.
  std::string outputs() {
    return "--mdd '" + (dir / "out/a.mdd").string() + "' --obj '" + (dir / "out/objs").string() +
           "' --preview '" + (dir / "out/a.png").string() + "' --save '" +
           (dir / "out/saved.json").string() + "'";
  }
};

// The range 0-4 includes both ends, so five frames are expected in the size, in the object file
// names and in the printed count. The size comes to 8 + 20 + 26460 = 26488 bytes. The status is
// asserted first because fs::file_size throws when the file is missing.
TEST_F(RunCommand, WritesEveryOutputOfTheExample) {
  std::string example = testing_paths::sourcePath("examples/example.json");
  HostRun run = kovaHost("run '" + example + "' --frames 0-4 " + outputs());
  ASSERT_EQ(run.status, 0) << run.out;
  // 8 header bytes, a time per frame, then 441 points x 3 floats per frame.
  EXPECT_EQ(fs::file_size(dir / "out/a.mdd"), 8u + 5u * 4u + 5u * 441u * 12u);
  EXPECT_TRUE(fs::exists(dir / "out/objs/frame_0000.obj"));
  EXPECT_TRUE(fs::exists(dir / "out/objs/frame_0004.obj"));
  EXPECT_TRUE(fs::exists(dir / "out/a.png"));
  EXPECT_TRUE(fs::exists(dir / "out/saved.json"));
  // Only the fixed words are matched, since the measured time and rate differ from run to run.
  EXPECT_NE(run.out.find("5 frames in"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("frames per second"), std::string::npos) << run.out;
}

// Loading a saved scene and saving it again gives the same block.
TEST_F(RunCommand, SavedScenesSaveAgainUnchanged) {
  std::string example = testing_paths::sourcePath("examples/example.json");
  std::string first = (dir / "first.json").string(), second = (dir / "second.json").string();
  // The second run reads the file this one saves, so a failure here has to end the test.
  ASSERT_EQ(kovaHost("run '" + example + "' --frames 0-0 --save '" + first + "'").status, 0);
  ASSERT_EQ(kovaHost("run '" + first + "' --frames 0-0 --save '" + second + "'").status, 0);
  auto state = [](const std::string &path) {
    return nlohmann::json::parse(std::ifstream(path))["items"][0]["displacement"]["state"];
  };
  auto saved = state(first);
  // On a json that is not const, operator[] gives null for a missing key instead of failing.
  // Without this check two files lacking the block would compare equal as null.
  ASSERT_TRUE(saved.is_array());
  EXPECT_GT(saved.size(), 100u);
  EXPECT_EQ(saved, state(second));
  EXPECT_EQ(saved[0], nlohmann::json({{"s", "2257"}}));
}

TEST_F(RunCommand, SummarisesEachFrameWithoutOutputs) {
  std::string example = testing_paths::sourcePath("examples/example.json");
  HostRun run = kovaHost("run '" + example + "' --frames 3-4");
  ASSERT_EQ(run.status, 0) << run.out;
  auto out = lines(run.out);
  // Two frames give two lines and one more follows them. The count is asserted before out[0] is
  // read.
  ASSERT_EQ(out.size(), 3u) << run.out;
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for a prefix.
  EXPECT_EQ(out[0].rfind("frame 3: ", 0), 0u) << out[0];
  EXPECT_NE(out[0].find("of 441 points moved, largest displacement"), std::string::npos);
}

TEST_F(RunCommand, BadInputGivesOneMessageAndNoOutput) {
  std::string example = testing_paths::sourcePath("examples/example.json");
  std::string malformed = write("malformed.json", "{\n  \"items\": [\n");
  std::string unknownParent =
      write("parent.json", R"({"items": [{"name": "a", "parent": "Nope"}]})");
  std::string missingMesh = write(
      "mesh.json",
      R"({"items": [{"name": "a", "mesh": "missing.lwo", "displacement": {"server": "Kova"}}]})");
  // The mesh has one point, so 0 is the only valid index. The 7 stands at place 1 of polygon 0,
  // which gives the path polygons/0/1.
  std::string badIndex = write(
      "index.json",
      R"({"items": [{"name": "a", "mesh": {"points": [[0,0,0]], "polygons": [[0, 7, 0]]}}]})");
  // Both maps have the same type and name but dimensions 1 and 3. The second, at index 1, is the
  // one reported.
  std::string mapTwice = write("twice.json",
                               R"({"items": [{"name": "a", "mesh": {"points": [[0,0,0]], "vmaps": [
          {"type": "WGHT", "name": "w", "dim": 1, "values": [[0, 1]]},
          {"type": "WGHT", "name": "w", "dim": 3, "values": [[0, 1, 2, 3]]}]}}]})");
  struct Case {
    std::string arguments;
    std::string says;
  };
  // The expected texts are parts of the message and start at the file name, because the folder
  // before it varies.
  std::vector<Case> cases = {
      {"run /nonexistent/scene.json",
       "/nonexistent/scene.json: cannot read the scene: No such file"},
      {"run '" + malformed + "'", "malformed.json: parse error at line 3"},
      {"run '" + unknownParent + "'", "parent.json: /items/0/parent: no item named \"Nope\""},
      {"run '" + missingMesh + "'", "mesh.json: /items/0/mesh: "},
      {"run '" + badIndex + "'", "index.json: /items/0/mesh/polygons/0/1: "},
      {"run '" + mapTwice + "'",
       "twice.json: /items/0/mesh/vmaps/1/dim: an earlier WGHT map of that name has dimension 1"},
      {"run '" + example + "' --frames 10-0", "the range runs backwards"},
      {"run '" + example + "' --object Nope", "--object \"Nope\": no item of that name"},
      {"--plugin '" + std::string(KOVA_WRONG_SYNC_MODULE) + "' run '" + example + "'",
       "wrong synchronisation word"},
      {"--plugin '" + example + "' run '" + example + "'", "not a loadable module"},
  };
  for (const Case &c : cases) {
    HostRun run = kovaHost(c.arguments + " " + outputs());
    EXPECT_NE(run.status, 0) << c.arguments;
    EXPECT_EQ(lines(run.out).size(), 1u) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << "\n" << run.out;
    // All cases share one folder, so checking after each run ties a leftover file to the first
    // case that wrote it.
    EXPECT_TRUE(outputsEmpty()) << c.arguments;
  }
}

} // namespace
