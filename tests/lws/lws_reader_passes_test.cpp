// The scene reader's passes as an artist meets them: every missing object of
// a scene in one error, a scene in any case of ".lws", and object files found
// through an absolute content folder whatever way the scene itself is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../lwo/lwo_bytes.h"
#include "../output/scratch_dir.h"
#include "host.h"
#include "io/lws_scene.h"
#include "io/lws_scene_file.h"
#include "io/scene_file.h"
#include "io/scene_source.h"

namespace {

namespace fs = std::filesystem;

const std::string kHead = "LWSC\n3\n\nFirstFrame 0\nLastFrame 10\nFramesPerSecond 30\n\n";

void writeText(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

void writeObject(const fs::path &path) {
  lwo_test::Bytes bytes =
      lwo_test::form("LWO2", {lwo_test::layerChunk(0, ""), lwo_test::pointsChunk(3)});
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data.data()), std::streamsize(bytes.data.size()));
}

// The working directory for one test, given back at its end.
class InFolder {
public:
  explicit InFolder(const fs::path &folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(previous_); }

private:
  fs::path previous_;
};

std::string errorOf(const fs::path &scene) {
  simhost::Host host;
  try {
    simhost::readLwsSceneFile(scene.string(), host.scene());
  } catch (const simhost::SceneError &error) {
    return error.what();
  }
  return "";
}

TEST(LwsReaderPasses, EveryMissingObjectIsReportedAtOnceWithItsLine) {
  output_test::ScratchDir dir;
  writeObject(dir.path() / "here.lwo");
  writeText(dir.path() / "three.lws", kHead + "LoadObjectLayer 1 gone.lwo\n"
                                              "LoadObjectLayer 1 here.lwo\n"
                                              "LoadObjectLayer 1 Objects/lost.lwo\n"
                                              "AddNullObject Between\n"
                                              "LoadObject away.lwo\n");
  std::string error = errorOf(dir.path() / "three.lws");
  std::string scene = (dir.path() / "three.lws").string();
  for (std::string expected : {scene + ": line 8: object \"gone.lwo\" not found",
                               scene + ": line 10: object \"Objects/lost.lwo\" not found",
                               scene + ": line 12: object \"away.lwo\" not found"})
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  EXPECT_EQ(error.find("here.lwo"), std::string::npos) << error;
}

// One check of the extension, in any case, for what opens as a scene and
// what a scene may not load as its object.
TEST(LwsReaderPasses, AnyCaseOfLwsIsAScene) {
  struct Case {
    const char *name;
    bool scene;
  } cases[] = {{"a.lws", true},  {"b.LWS", true},      {"c.Lws", true},   {"d.lwS", true},
               {"e.lwo", false}, {"f.lws.lwo", false}, {"g.lwsx", false}, {"lws", false}};
  for (const Case &c : cases)
    EXPECT_EQ(simhost::isLwsPath(c.name), c.scene) << c.name;

  output_test::ScratchDir dir;
  writeText(dir.path() / "Mixed.Lws", kHead + "AddNullObject Effector\n");
  simhost::Host host;
  simhost::SceneFile scene =
      simhost::openSceneOrObject((dir.path() / "Mixed.Lws").string(), host.scene(), -1, "");
  ASSERT_TRUE(scene.lws);
  EXPECT_EQ(host.scene().findByName("Effector")->kind, simhost::ItemKind::Object);

  writeText(dir.path() / "inner.LwS", kHead + "AddNullObject Inner\n");
  writeText(dir.path() / "outer.lws", kHead + "LoadObjectLayer 1 inner.LwS\n");
  EXPECT_NE(errorOf(dir.path() / "outer.lws").find("line 8: the scene loads a scene"),
            std::string::npos);
}

// A farm calls kova-host from the scene's folder with an absolute content
// folder: the object found there is named absolutely, the scene relatively.
TEST(LwsReaderPasses, AnAbsoluteContentFolderServesASceneNamedRelatively) {
  output_test::ScratchDir dir;
  fs::path folder = fs::canonical(dir.path());
  fs::create_directories(folder / "Objects");
  writeObject(folder / "Objects" / "box.lwo");
  writeText(folder / "move.lws", kHead + "LoadObjectLayer 1 Objects/box.lwo\n");
  fs::create_directories(folder / "shots");
  InFolder in(folder);
  for (std::string named : {"move.lws", "./move.lws", "shots/../move.lws"}) {
    simhost::Host host;
    simhost::SceneFile scene =
        simhost::readLwsSceneFile(named, host.scene(), {folder.string(), {"Kova"}});
    const simhost::Item *box = host.scene().findByName("box");
    ASSERT_NE(box, nullptr) << named;
    ASSERT_TRUE(box->mesh) << named;
    EXPECT_EQ(box->mesh->points.size(), 3u) << named;
    EXPECT_EQ(scene.lws->document["items"][0]["mesh"], "Objects/box.lwo") << named;
  }
}

// Lines are spans into the file's bytes: a file of blank lines reads as the
// lines it holds, endings kept, up to the bound, and past it is refused
// naming the line instead of filling memory.
TEST(LwsReaderPasses, BlankLinesAreSpansAndTheirNumberIsBounded) {
  output_test::ScratchDir dir;
  writeText(dir.path() / "blank.lws", kHead + std::string(100000, '\n') + "\r\nAddNullObject A");
  simhost::LwsScene scene = simhost::readLwsScene((dir.path() / "blank.lws").string(), {});
  ASSERT_EQ(scene.lines.size(), 7u + 100000 + 2);
  EXPECT_EQ(scene.lines[3], "FirstFrame 0");
  EXPECT_EQ(scene.lines.ending(3), "\n");
  EXPECT_EQ(scene.lines[7 + 99999], "");
  EXPECT_EQ(scene.lines.ending(7 + 100000), "\r\n");
  EXPECT_EQ(scene.lines[7 + 100001], "AddNullObject A");
  EXPECT_EQ(scene.lines.ending(7 + 100001), "");

  constexpr std::size_t mostLines = std::size_t(1) << 24;
  writeText(dir.path() / "huge.lws", kHead + std::string(mostLines, '\n'));
  std::string error = errorOf(dir.path() / "huge.lws");
  EXPECT_NE(error.find("huge.lws: line " + std::to_string(mostLines + 1) + ": more than " +
                       std::to_string(mostLines) + " lines"),
            std::string::npos)
      << error;
}

} // namespace
