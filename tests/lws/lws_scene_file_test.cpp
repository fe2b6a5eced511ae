// LightWave scene files: every public scene loads and saves back byte for
// byte, and bad files are refused with one message naming the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../output/scratch_dir.h"
#include "host.h"
#include "io/lws_scene.h"
#include "io/lws_scene_file.h"
#include "io/lws_scene_writer.h"
#include "io/scene_file.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that carriage returns reach the comparison unchanged. A path that cannot
// be opened gives an empty string, not an error.
std::string bytesOf(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read back at once. An existing file of that name is replaced; the folder must already exist.
void writeBytes(const fs::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A folder that is not present adds nothing, so the result is empty only when neither folder
// supplies a scene. Directory iteration has no fixed order, so callers may rely on the number of
// paths but not on their sequence.
std::vector<fs::path> publicScenes() {
  std::vector<fs::path> scenes;
  for (const char *folder : {"lwo/assimp/LWS", "lws/blender-import-lwo"}) {
    std::string dir = testing_paths::testdata(folder);
    if (!dir.empty())
      for (const auto &entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".lws")
          scenes.push_back(entry.path());
  }
  return scenes;
}

TEST(LwsSceneFile, EveryPublicSceneLoadsAndSavesBackByteForByte) {
  std::vector<fs::path> scenes = publicScenes();
  if (scenes.empty())
    GTEST_SKIP() << "the shared test data is not beside the project";
  // Guards against a set that shrinks unnoticed: with just one of the two folders present the test
  // does not skip, and this count fails.
  EXPECT_EQ(scenes.size(), 15u);
  for (const fs::path &path : scenes) {
    // A new host for each file, so the check for objects below cannot be met by items of an
    // earlier scene.
    simhost::Host host;
    simhost::SceneFile scene = simhost::readLwsSceneFile(path.string(), host.scene());
    ASSERT_TRUE(scene.lws) << path;
    EXPECT_FALSE(host.scene().items(simhost::ItemKind::Object).empty()) << path;
    // With no blocks passed in, the writer has to give back the source text itself, whatever line
    // endings or spacing the file uses.
    EXPECT_EQ(simhost::lwsTextWithBlocks(*scene.lws, {}, "Kova"), bytesOf(path)) << path;
  }
}

// colors0.lws names its object by an absolute path of another machine; the
// file name beside the scene is found. Its four lights and camera load too.
TEST(LwsSceneFile, FindsAnObjectOfAnotherMachineBesideTheScene) {
  std::string path = testing_paths::testdata("lws/blender-import-lwo/colors0.lws");
  if (path.empty())
    GTEST_SKIP() << "the shared test data is not beside the project";
  simhost::Host host;
  simhost::SceneFile scene = simhost::readLwsSceneFile(path, host.scene());
  EXPECT_EQ(host.scene().items(simhost::ItemKind::Object).front()->name, "colors0");
  EXPECT_EQ(scene.lws->version, 5);
  EXPECT_EQ(host.scene().items(simhost::ItemKind::Camera).size(), 1u);
}

// Gives each test a scratch folder with cube.lwo in it. Scenes are written into the same folder,
// so a plain "cube.lwo" in their text resolves beside the scene.
class LwsBadInput : public ::testing::Test {
protected:
  // Without the shared test data this writes an empty cube.lwo, so tests that need the cube to
  // load check cubeBytes() first and skip.
  void SetUp() override { writeBytes(dir.path() / "cube.lwo", cubeBytes()); }

  static std::string cubeBytes() {
    std::string cube = testing_paths::testdata("lwo/assimp/LWS/simple_cube.lwo");
    return cube.empty() ? std::string() : bytesOf(cube);
  }

  // Reads the text as a scene; answers the error, or "" when it loaded.
  std::string errorOf(const std::string &text, const std::string &name = "bad.lws") {
    // Only a SceneError becomes text. Any other exception leaves this method and fails the test,
    // so a reader that throws another type is noticed.
    writeBytes(dir.path() / name, text);
    simhost::Host host;
    try {
      simhost::readLwsSceneFile((dir.path() / name).string(), host.scene());
    } catch (const simhost::SceneError &error) {
      return error.what();
    }
    return "";
  }

  output_test::ScratchDir dir;
};

const std::string kHead = "LWSC\n3\n\nFirstFrame 0\nLastFrame 10\nFramesPerSecond 29.97\n\n";
const std::string kObject = "LoadObjectLayer 1 cube.lwo\n";

TEST_F(LwsBadInput, EachFaultGetsOneMessageNamingTheLine) {
  if (cubeBytes().empty())
    GTEST_SKIP() << "the shared test data is not beside the project";
  // The shared beginning has to load by itself, otherwise the errors below could come from it and
  // not from the fault each case adds.
  ASSERT_EQ(errorOf(kHead + kObject), "");
  struct Case {
    std::string text;
    const char *where;
    const char *what;
  } cases[] = {
      {kHead + kObject + "Plugin DisplacementHandler 1 Other\n1\n", "line 9", "never ends"},
      {kHead + kObject + "Plugin MasterHandler 1 A\nPlugin DisplacementHandler 1 B\nEndPlugin\n",
       "line 9", "no EndPlugin"},
      {kHead + "LoadObjectLayer 1 bad.lws\n", "line 8", "loads a scene"},
      {kHead + kObject + "ObjectMotion\nNumChannels 9\nChannel 0\n{ Envelope\n  1\n  Key 0 0 0 0\n",
       "line 14", "9 expected"},
      {kHead + kObject + "ObjectMotion\nNumChannels 9\nChannel 0\n{ Envelope\n  1\n", "line 12",
       "never ends"},
      {"LWSC\n2\n\nLoadObject cube.lwo\nObjectMotion (unnamed)\n  9\n  5000000\n  0 0 0 0 0 0\n",
       "line 7", "beyond the lines present"},
      {kHead + kObject + std::string("\x7f\x45LF\x02\x01\x00\x00", 8), "line 9", "binary data"},
      {"LWSC\r3\r\rLoadObjectLayer 1 cube.lwo\r", "line 1", "lone carriage return"},
      {kHead + "LoadObjectLayer 1 " + std::string(2 << 20, 'a') + "\n", "line 8", "longer than"},
      {"LWSC\n1\n\nLoadObject cube.lwo\n", "line 2", "unsupported scene version 1"},
      {"LWO2 not a scene\n", "line 1", "not a LightWave scene"},
      {kHead + "AddNullObject a\nParentItem 10000009\n", "line 8", "no item with the identifier"},
      {kHead + "LoadObjectLayer 1 Objects/missing.lwo\n", "line 8", "missing.lwo"},
  };
  for (const Case &c : cases) {
    std::string error = errorOf(c.text);
    EXPECT_NE(error.find(std::string("bad.lws: ") + c.where + ": "), std::string::npos)
        << error.substr(0, 300);
    // Failure output is cut to 300 characters because one case holds a line of more than two
    // million, which a message might quote.
    EXPECT_NE(error.find(c.what), std::string::npos) << error.substr(0, 300);
  }
}

// A missing object's message lists every place looked in.
TEST_F(LwsBadInput, AMissingObjectListsEveryPlaceTried) {
  // This test needs no cube, so it runs without the shared data. The part after "C:" is tried
  // below the scene's folder and below that folder's parent, then the bare file name is tried
  // beside the scene.
  std::string error = errorOf(kHead + "LoadObjectLayer 1 C:storage/Objects/gone.lwo\n");
  for (std::string place : {(dir.path() / "storage/Objects/gone.lwo").string(),
                            (dir.path().parent_path() / "storage/Objects/gone.lwo").string(),
                            (dir.path() / "gone.lwo").string()})
    EXPECT_NE(error.find(fs::path(place).lexically_normal().string()), std::string::npos) << error;
}

// Names as the host shows them, paths in another case, Windows line endings
// kept on save, and the 29.97 rate read as it stands.
TEST_F(LwsBadInput, NamesPathsAndLineEndingsAsTheHostHasThem) {
  if (cubeBytes().empty())
    GTEST_SKIP() << "the shared test data is not beside the project";
  fs::create_directories(dir.path() / "Objects");
  // The scene names this file twice, once with folder, name and extension all in another case. On
  // a file system that tells case apart, the first reference is found only by a search that
  // ignores it.
  writeBytes(dir.path() / "Objects" / "Quick--Part.lwo", cubeBytes());
  std::string text = "LWSC\r\n3\r\n\r\nFramesPerSecond 29.97\r\n\r\n"
                     "LoadObjectLayer 1 objects/quick--part.LWO\r\nLoadObjectLayer 1 "
                     "Objects/Quick--Part.lwo\r\nParentItem 10000002\r\nAddNullObject Quick "
                     "Draw == MASTER\r\n";
  writeBytes(dir.path() / "crlf.lws", text);
  simhost::Host host;
  simhost::SceneFile scene =
      simhost::readLwsSceneFile((dir.path() / "crlf.lws").string(), host.scene());
  const auto &objects = host.scene().items(simhost::ItemKind::Object);
  // Two loaded objects and one null. This is an ASSERT because the lines below index the list.
  ASSERT_EQ(objects.size(), 3u);
  // The name comes from the path as the scene spells it, less folder and extension, not from the
  // file found on disk, which would give "Quick--Part".
  EXPECT_EQ(objects[0]->name, "quick--part");
  EXPECT_EQ(objects[1]->name, "Quick--Part");
  EXPECT_EQ(objects[2]->name, "Quick Draw == MASTER");
  // ParentItem 10000002 belongs to the second object and names the third, so its last digits count
  // objects from zero. The parent is added further down the file, so the link can only be made
  // once the later item is known.
  EXPECT_EQ(objects[1]->parent, objects[2].get());
  // Compared exactly: the rate must be the double nearest to 29.97, neither rounded to 30 nor
  // narrowed to float.
  EXPECT_EQ(host.scene().framesPerSecond, 29.97);
  EXPECT_EQ(simhost::lwsTextWithBlocks(*scene.lws, {}, "Kova"), text);
}

} // namespace
