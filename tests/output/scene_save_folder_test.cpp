// A scene saved into another folder opens again: a JSON scene's relative
// object paths start in the new folder, and a LightWave scene, whose lines
// are written as they were read, warns of each object it no longer reaches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "commands/scene_writer.h"
#include "gltf_fixture.h"
#include "io/lws_scene.h"
#include "io/scene_file.h"
#include "scene/scene.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using output_test::readText;
using output_test::ScratchDir;

json readJson(const std::string &path) {
  return json::parse(readText(path));
}

TEST(SceneSaveFolder, AJsonSceneSavedElsewhereNamesItsObjectsFromThere) {
  ScratchDir dir;
  output_test::writeLiftedTriangle(dir.file("tri.gltf"), "tri.bin");
  fs::create_directories(dir.path() / "sub" / "deeper");
  simhost::SavedScene saved;
  saved.sourceDir = dir.path();
  // The items cover a relative path, an absolute one and no mesh at all: only the first may be
  // rewritten, and the last must not gain a mesh entry.
  saved.document = {{"items",
                     {{{"name", "tri"}, {"mesh", "tri.gltf"}},
                      {{"name", "fixed"}, {"mesh", dir.file("tri.gltf")}},
                      {{"name", "Null"}}}}};
  // The expected mesh leads from the new file's folder back to tri.gltf: sub/deeper lies two
  // levels down, so it takes "../../". The path sub/../y.json resolves to the source folder
  // itself, so its mesh must come out without any "..".
  struct Case {
    std::string path, mesh;
  } cases[] = {
      {dir.file("sub/x.json"), "../tri.gltf"},
      {dir.file("sub/deeper/x.json"), "../../tri.gltf"},
      {dir.file("sub/../y.json"), "tri.gltf"},
      {dir.file("z.json"), "tri.gltf"},
  };
  for (const Case &c : cases) {
    simhost::writeSceneFile(c.path, saved);
    json written = readJson(c.path);
    EXPECT_EQ(written["items"][0]["mesh"], c.mesh) << c.path;
    EXPECT_EQ(written["items"][1]["mesh"], dir.file("tri.gltf")) << "absolute paths stay";
    EXPECT_FALSE(written["items"][2].contains("mesh"));
    // Reading the file back shows that the written path resolves from the new folder; three points
    // mean the triangle itself was loaded.
    simhost::Scene scene;
    simhost::readSceneFile(c.path, scene);
    ASSERT_TRUE(scene.findByName("tri")->mesh) << c.path;
    EXPECT_EQ(scene.findByName("tri")->mesh->points.size(), 3u) << c.path;
  }
  EXPECT_EQ(readText(dir.file("z.json")), saved.document.dump(2) + "\n")
      << "saved beside its scene, a scene's paths are written as they were";
}

TEST(SceneSaveFolder, ALightWaveSceneSavedElsewhereWarnsOfEachObjectItLoses) {
  ScratchDir dir;
  output_test::writeLiftedTriangle(dir.file("tri.gltf"), "tri.bin");
  fs::create_directories(dir.path() / "Objects");
  output_test::writeLiftedTriangle(dir.file("Objects/box.gltf"), "box.bin");
  fs::create_directories(dir.path() / "far" / "away" / "from" / "it");
  // The temporary stream closes at the end of this statement, so the text is written out before
  // readLwsScene opens the file.
  std::ofstream(dir.file("scene.lws")) << "LWSC\n3\n\nLoadObjectLayer 1 tri.gltf\n"
                                          "LoadObjectLayer 1 Objects/box.gltf\n";
  simhost::SavedScene saved;
  auto lws = std::make_shared<simhost::LwsScene>(simhost::readLwsScene(dir.file("scene.lws"), {}));
  saved.lws = lws;
  saved.document = lws->document;
  saved.sourceDir = dir.path();

  // Next to the source both relative paths still resolve, so no warning is expected and the text
  // comes back unchanged.
  std::ostringstream beside;
  simhost::writeSceneFile(dir.file("again.lws"), saved, beside);
  EXPECT_EQ(beside.str(), "");
  EXPECT_EQ(readText(dir.file("again.lws")), readText(dir.file("scene.lws")));

  // Nothing under far/away/from/it holds either object and the lines are not rewritten, so one
  // warning per object is expected, each naming the written file and the path as the scene gives
  // it.
  std::ostringstream far;
  std::string moved = dir.file("far/away/from/it/moved.lws");
  simhost::writeSceneFile(moved, saved, far);
  EXPECT_THAT(far.str(), testing::HasSubstr(moved + ": the object \"tri.gltf\" is not found"));
  EXPECT_THAT(far.str(),
              testing::HasSubstr(moved + ": the object \"Objects/box.gltf\" is not found"));
  EXPECT_TRUE(fs::exists(moved)) << "a warning, not a refusal";
}

} // namespace
