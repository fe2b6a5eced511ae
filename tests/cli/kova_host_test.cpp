// kova-host as a user runs it: its output, its messages and its exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "host_runner.h"

namespace {

TEST(KovaHostMaps, ListsTheFaceGenMorphs) {
  std::string face = testing_paths::testdata("lwo/facegen/meshExportLwo.lwo");
  if (face.empty())
    GTEST_SKIP() << "test data not found";
  HostRun run = kovaHost("maps '" + face + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  auto out = lines(run.out);
  ASSERT_EQ(out.size(), 1u + 54u + 1u + 1u);
  EXPECT_EQ(out[0], "Morph maps");
  EXPECT_EQ(out[1], "<base>");
  EXPECT_EQ(out[2], "Expression.Anger");
  EXPECT_EQ(out[55], "Weight maps");
  EXPECT_EQ(out[56], "<none>");
}

TEST(KovaHostMaps, ListsTheWeightMapsOfTheLayerThatHoldsThem) {
  std::string hierarchy = testing_paths::testdata("lwo/assimp/LWO2/hierarchy.lwo");
  if (hierarchy.empty())
    GTEST_SKIP() << "test data not found";
  HostRun run = kovaHost("maps '" + hierarchy + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(lines(run.out), (std::vector<std::string>{"Morph maps", "<base>", "Weight maps",
                                                      "<none>", "Weight=", "Weight0"}));
  // Layer 1 has no weight maps of its own, so only the fixed entries remain; the list above,
  // without --layer, does show the weight maps.
  HostRun other = kovaHost("maps --layer 1 '" + hierarchy + "'");
  EXPECT_EQ(lines(other.out),
            (std::vector<std::string>{"Morph maps", "<base>", "Weight maps", "<none>"}));
}

// The morph list ends with the groups of the instance's saved state.
TEST(KovaHostMaps, ListsTheGroupsOfTheSavedState) {
  // The process id in the name keeps test processes running at the same time from sharing the
  // file.
  auto scene = std::filesystem::temp_directory_path() /
               ("kova-maps-" + std::to_string(::getpid()) + ".json");
  std::ofstream(scene) << R"({"items": [{"name": "face",
      "mesh": {"points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]],
               "vmaps": [{"type": "MORF", "name": "smile", "dim": 3, "values": [[1, 0, 1, 0]]}]},
      "displacement": {"server": "Kova", "state": [
        {"s": "2257"}, {"i": 9}, {"s": "1.1"}, {"s": ""}, {"s": ""}, {"s": ""},
        {"i": 0}, {"i": 60}, {"i": -100}, {"i": 100}, {"i": 0}, {"i": 4},
        {"i": 5}, {"i": 3}, {"i": 0}, {"s": "<none>"}, {"i": 0}, {"i": 0}, {"i": 0},
        {"i": 3}, {"f": 2}, {"i": 1}, {"i": 1}, {"i": 0},
        {"i": 0}, {"i": 0},
        {"i": 0}, {"i": 2}, {"i": 1}, {"s": "G:brows"}, {"i": 0}, {"i": 0},
        {"i": 1}, {"s": "G:lips"}, {"i": 0}, {"i": 0}]}}]})";
  HostRun run = kovaHost("maps '" + scene.string() + "'");
  // Removed before the first assertion, since a failing ASSERT leaves the test at once and would
  // leave the file behind.
  std::filesystem::remove(scene);
  ASSERT_EQ(run.status, 0) << run.out;
  // The mesh's own morph comes before the groups, and the groups keep the order they have in the
  // state.
  EXPECT_EQ(lines(run.out), (std::vector<std::string>{"Morph maps", "<base>", "smile", "G:brows",
                                                      "G:lips", "Weight maps", "<none>"}));
}

// Each case must fail with exactly one line of output that contains the given text, usually the
// offending path and the reason.
TEST(KovaHostMaps, BadInputGivesOneClearMessage) {
  struct Case {
    std::string arguments;
    std::string says;
  };
  // An empty path means that the test data is not there; the LWOB case is then left out and the
  // other cases still run.
  std::string lwob = testing_paths::testdata("lwo/nangtani/LWOB/box0.5.lwo");
  std::vector<Case> cases = {
      {"maps /nonexistent/face.lwo", "/nonexistent/face.lwo: cannot read the file: No such file"},
      {"maps '" + testing_paths::sourcePath("README.md") + "'", "README.md"},
      {"--plugin /nonexistent/kova.p maps '" + testing_paths::sourcePath("examples/example.json") +
           "'",
       "/nonexistent/kova.p: no such file"},
  };
  if (!lwob.empty())
    cases.push_back({"maps '" + lwob + "'", "LWOB objects (LightWave 5) are not supported"});
  for (const Case &c : cases) {
    HostRun run = kovaHost(c.arguments);
    EXPECT_NE(run.status, 0) << c.arguments;
    EXPECT_EQ(lines(run.out).size(), 1u) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
  }
}

} // namespace
