// kova-host on LightWave scenes: a mix built by a ui script and saved as
// .lws loads back the same and deforms the same as its JSON save, on a
// scene of several objects in a parent tree; either format converts to the
// other without loss.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "../output/scratch_dir.h"
#include "host_runner.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Drives kova-host over scene files in a scratch folder and compares what it leaves on disk. SetUp
// writes scene.json and mix.ui; a ui run turns the two into a saved mix, and later commands read
// files that earlier ones wrote, so their order matters. Whole files are compared through bytesOf
// and the displacement's saved state through stateOf. bytesOf gives an empty text for a file it
// cannot open, so an equality of two files needs a separate check that something was written.
std::string bytesOf(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The double braces matter: a list holding one pair whose first part is a text becomes a JSON
// object, here {"keys": []}. One shape is given to all keys of the envelope.
json envelope(std::initializer_list<std::pair<double, double>> keys, const char *shape) {
  json out = {{"keys", json::array()}};
  for (const auto &[time, value] : keys)
    out["keys"].push_back({{"time", time}, {"value", value}, {"shape", shape}});
  return out;
}

class LwsSceneCommands : public ::testing::Test {
protected:
  void SetUp() override {
    std::string morphs = testing_paths::testdata("lwo/onthez-lwoloader/LWO3/Cube10-Morphs.lwo");
    std::string cube = testing_paths::testdata("lwo/assimp/LWS/simple_cube.lwo");
    // testdata gives an empty path for data that is absent. A skip inside SetUp also keeps the
    // test body from running, so no test starts without its meshes.
    if (morphs.empty() || cube.empty())
      GTEST_SKIP() << "the shared test data is not beside the project";
    // The morph mesh hangs under Arm and Arm under Root, a chain of two parents. At 29.97 frames
    // per second 0.4 s is frame 11.988, so at frame 12 Arm and Driver are just past their last
    // key, while Root, keyed up to 0.5 s or frame 14.985, is still turning.
    json scene = {
        {"fps", 29.97},
        {"frames", {0, 12}},
        {"items",
         {{{"name", "Root"},
           {"position", {1, 0, 0}},
           {"channels", {{"Rotation.H", envelope({{0, 0}, {0.5, 1}}, "linear")}}}},
          {{"name", "Arm"},
           {"parent", "Root"},
           {"channels", {{"Position.Y", envelope({{0, 0}, {0.4, 2}}, "tcb")}}}},
          {{"name", "Driver"}, {"channels", {{"Position.X", envelope({{0, 0}, {0.4, 1}}, "tcb")}}}},
          {{"name", "simple_cube"}, {"mesh", cube}, {"parent", "Root"}},
          {{"name", "Cube10-Morphs"},
           {"mesh", morphs},
           {"parent", "Arm"},
           {"displacement", {{"server", "Kova"}, {"state", nullptr}}}}}}};
    // The stream is a temporary, closed and flushed at the end of the statement, so the host finds
    // the whole file when it starts.
    std::ofstream(at("scene.json")) << scene.dump(2);
    // The three morphs differ in how they are driven: row 0 gets 30 at frame 2 and 80 at frame 9,
    // row 1 becomes a driven key on Driver's X with 0 at frame 0 and 100 at frame 12, and row 2
    // gets the single intensity 45. A frame line stands before the set it is meant for.
    std::ofstream(at("mix.ui")) << "tab \"mixer\"\n"
                                   "set \"Add Morph\" \"Random\"\n"
                                   "set \"Add Morph\" \"Tall & Skinny\"\n"
                                   "set \"Add Morph\" \"Wide\"\n"
                                   "row \"Morph Mixer List\" 0\n"
                                   "frame 2\nset \"intensity\" 30\nframe 9\nset \"intensity\" 80\n"
                                   "row \"Morph Mixer List\" 1\n"
                                   "set kind:PopupControl#1 \"driven key\"\n"
                                   "set \"driver\" \"Driver\"\nset \"channel\" \"X\"\n"
                                   "frame 0\nset \"intensity\" 0\nframe 12\nset \"intensity\" 100\n"
                                   "row \"Morph Mixer List\" 2\nset \"intensity\" 45\n";
  }

  std::string at(const std::string &name) const { return (dir.path() / name).string(); }

  // The ASSERT returns from this helper alone: after a failed run the calling test goes on, and
  // its later checks may fail as a consequence. Read the first failure first.
  void expectRuns(const std::string &arguments) {
    HostRun run = kovaHost(arguments);
    ASSERT_EQ(run.status, 0) << arguments << "\n" << run.out;
  }

  // Gives the state of the first item that has a displacement, which in this scene is
  // Cube10-Morphs, and null when no item has one. An item with a displacement must also have a
  // "state" key, since a const lookup needs the key to exist. A missing or broken file makes the
  // parse throw, which fails the test.
  static json stateOf(const std::string &path) {
    json scene = json::parse(std::ifstream(path));
    for (const json &item : scene["items"])
      if (item.contains("displacement"))
        return item["displacement"]["state"];
    return nullptr;
  }

  output_test::ScratchDir dir;
};

TEST_F(LwsSceneCommands, AMixSavedAsLwsLoadsAndDeformsAsItsJsonSave) {
  expectRuns("ui '" + at("scene.json") + "' --script '" + at("mix.ui") + "' --save '" +
             at("built.json") + "'");
  // Same scene and same script as the run above; the extension of the --save name is the one
  // difference, so the two saves can be held against each other.
  expectRuns("ui '" + at("scene.json") + "' --script '" + at("mix.ui") + "' --save '" +
             at("built.lws") + "'");
  std::string lws = bytesOf(at("built.lws"));
  EXPECT_NE(lws.find("\nPlugin DisplacementHandler 1 Kova\n\"2257\"\n"), std::string::npos) << lws;
  // Objects are numbered from 10000000, so the second one is 10000001. Arm is the second item of
  // the scene and the parent of Cube10-Morphs.
  EXPECT_NE(lws.find("\nParentItem 10000001\n"), std::string::npos) << lws;

  // Loaded and saved with no frame run, the block comes back as it was.
  std::ofstream(at("none.ui")) << "# nothing\n";
  expectRuns("ui '" + at("built.lws") + "' --script '" + at("none.ui") + "' --save '" +
             at("again.lws") + "'");
  EXPECT_EQ(bytesOf(at("again.lws")), lws) << "the state did not load back the same";

  // The text ends inside an open single quote; each use adds the file name and closes it. Frames
  // 0-12 take in all the frames at which mix.ui sets a value.
  const char *object = " --object Cube10-Morphs --frames 0-12 --mdd '";
  expectRuns("run '" + at("built.json") + "'" + object + at("json.mdd") + "' --save '" +
             at("after.json") + "'");
  expectRuns("run '" + at("built.lws") + "'" + object + at("lws.mdd") + "' --save '" +
             at("back.json") + "'");
  // The 8 header bytes alone are not enough: without this check two missing or empty files would
  // compare equal on the next line.
  EXPECT_GT(bytesOf(at("json.mdd")).size(), 8u);
  EXPECT_EQ(bytesOf(at("lws.mdd")), bytesOf(at("json.mdd")));
  EXPECT_EQ(stateOf(at("back.json")), stateOf(at("after.json")));

  // And back to JSON, item for item, and the same MDD again.
  expectRuns("ui '" + at("built.lws") + "' --script '" + at("none.ui") + "' --save '" +
             at("converted.json") + "'");
  EXPECT_EQ(stateOf(at("converted.json")), stateOf(at("built.json")));
  expectRuns("run '" + at("converted.json") + "'" + object + at("back.mdd") + "'");
  EXPECT_EQ(bytesOf(at("back.mdd")), bytesOf(at("json.mdd")));
}

TEST_F(LwsSceneCommands, EveryCommandTakesAnLwsSceneAndItsObjectName) {
  expectRuns("ui '" + at("scene.json") + "' --script '" + at("mix.ui") + "' --save '" +
             at("built.lws") + "'");
  HostRun maps = kovaHost("maps '" + at("built.lws") + "'");
  ASSERT_EQ(maps.status, 0) << maps.out;
  EXPECT_NE(maps.out.find("Tall & Skinny"), std::string::npos) << maps.out;
  HostRun wrong =
      kovaHost("run '" + at("built.lws") + "' --object Nowhere --mdd '" + at("none.mdd") + "'");
  // The scene is good and the object name is not, so the run must fail before it creates the MDD.
  EXPECT_NE(wrong.status, 0);
  EXPECT_FALSE(fs::exists(at("none.mdd")));
}

// A name the scene cannot carry is refused on save with the reason; the
// JSON save keeps it.
TEST_F(LwsSceneCommands, ATextTheSceneCannotCarryRefusesTheSave) {
  std::ofstream(at("quote.ui")) << "tab \"common\"\nset \"name\" \"say \\\"hi\\\"\"\n";
  HostRun run = kovaHost("ui '" + at("scene.json") + "' --script '" + at("quote.ui") +
                         "' --save '" + at("quote.lws") + "'");
  // Exit 0 with no file counts as a skip, because the name never reached the save. Exit 0 with a
  // file goes on and fails the checks below, and any other status must come with the reason.
  if (run.status == 0 && !fs::exists(at("quote.lws")))
    GTEST_SKIP() << "the name control did not take the text: " << run.out;
  EXPECT_NE(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("double quote"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(at("quote.lws")));
}

// A LightWave path relative to the content directory ("Objects/...") is found
// there with --content, and without it the error lists the places tried.
TEST_F(LwsSceneCommands, ObjectPathsStartInTheContentDirectoryWhenOneIsGiven) {
  std::string scene = testing_paths::testdata("lwo/assimp/LWS/move_x.lws");
  fs::create_directories(at("content"));
  fs::create_directories(at("scenes"));
  // Makes content/Objects stand for the data folder, so "Objects/simple_cube.lwo" exists below
  // content and not beside the scene, which goes into scenes/.
  fs::create_directory_symlink(fs::path(scene).parent_path(), at("content/Objects"));
  std::string text = bytesOf(scene);
  const std::string load = "LoadObjectLayer 1 10000000 simple_cube.lwo";
  // Must hold before the replace: with npos as its position, replace would throw instead of
  // reporting what is wrong.
  ASSERT_NE(text.find(load), std::string::npos);
  text.replace(text.find(load), load.size(), "LoadObjectLayer 1 10000000 Objects/simple_cube.lwo");
  std::ofstream(at("scenes/moved.lws"), std::ios::binary) << text;

  std::ofstream(at("none.ui")) << "# nothing\n";
  const std::string ui = "ui '" + at("scenes/moved.lws") + "' --fresh --script '" + at("none.ui") +
                         "' --save '" + at("mixed.lws") + "'";
  // The run without --content comes first, since the check that mixed.lws is absent would fail
  // once the second run has saved it.
  HostRun missing = kovaHost(ui);
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.out.find("Objects/simple_cube.lwo"), std::string::npos) << missing.out;
  EXPECT_FALSE(fs::exists(at("mixed.lws")));
  HostRun found = kovaHost("--content '" + at("content") + "' " + ui);
  EXPECT_EQ(found.status, 0) << found.out;
  EXPECT_NE(bytesOf(at("mixed.lws")).find("Plugin DisplacementHandler 1 Kova"), std::string::npos);
}

} // namespace
