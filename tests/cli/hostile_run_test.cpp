// kova-host run against hostile or careless input: each case gets one clear
// message, a failing exit and no file left behind; inputs keep their bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../output/gltf_fixture.h"
#include "../output/scratch_dir.h"
#include "host_runner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using output_test::readText;

std::string inQuotes(const std::string &path) {
  return "'" + path + "'";
}

class HostileRun : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directory(dir.path() / "out");
    scene = dir.file("scene.json");
    fs::copy_file(testing_paths::sourcePath("examples/example.json"), scene);
    // A triangle whose one morph target lifts it: a glTF beside its buffer.
    output_test::writeLiftedTriangle(dir.file("tri.gltf"), "tri.bin");
  }

  // Every input of the fixture, with its bytes, to see that none changed.
  std::map<std::string, std::string> inputs() const {
    std::map<std::string, std::string> bytes;
    for (const char *name : {"scene.json", "tri.gltf", "tri.bin"})
      bytes[name] = readText(dir.file(name));
    return bytes;
  }
  // Names in the folder and in out/, hidden ones too, beyond the inputs.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir.path() / "out"))
      names.push_back("out/" + entry.path().filename().string());
    for (const auto &entry : fs::directory_iterator(dir.path())) {
      std::string name = entry.path().filename().string();
      if (name != "out" && name != "scene.json" && name != "tri.gltf" && name != "tri.bin")
        names.push_back(name);
    }
    return names;
  }

  output_test::ScratchDir dir;
  std::string scene;
};

TEST_F(HostileRun, EachCaseGivesOneMessageAndLeavesNoFile) {
  std::string out = dir.file("out");
  std::string deep = dir.file("deep.json");
  std::ofstream(deep) << std::string(100000, '[') + std::string(100000, ']');
  std::string folderScene = dir.file("folder.json");
  std::string fifoObject = dir.file("pipe.lwo");
  struct Case {
    const char *name;
    std::string arguments;
    std::string says;
    std::function<void()> prepare = [] {};
  };
  const Case cases[] = {
      {"a range no disk holds", inQuotes(scene) + " --frames 0-2000000000 --mdd " + out + "/o.mdd",
       "--mdd " + out + "/o.mdd: the output needs 10.6 TB but only"},
      {"a range past the last frame number", inQuotes(scene) + " --frames 0-2147483647",
       "frame numbers go up to 2147483646"},
      {"an MDD over the scene", inQuotes(scene) + " --mdd " + inQuotes(scene),
       "--mdd " + scene + ": that would overwrite " + scene + ", an input of the run"},
      {"a preview over the object",
       inQuotes(dir.file("tri.gltf")) + " --preview " + inQuotes(dir.file("tri.gltf")),
       "that would overwrite " + dir.file("tri.gltf")},
      {"an MDD over the object's buffer",
       inQuotes(dir.file("tri.gltf")) + " --mdd " +
           inQuotes(dir.path().string() + "/out/../tri.bin"),
       "that would overwrite " + dir.file("tri.bin")},
      {"a saved scene over the scene", inQuotes(scene) + " --save " + inQuotes(scene),
       "that would overwrite"},
      {"two outputs in one file",
       inQuotes(scene) + " --mdd " + out + "/same --preview " + out + "/same",
       "--mdd " + out + "/same: names the same file as --preview"},
      {"an OBJ folder over an output", inQuotes(scene) + " --mdd " + out + "/x --obj " + out + "/x",
       "names the same file as"},
      {"JSON nested 100,000 deep", inQuotes(deep), deep + ": line 1: JSON nested more than 100"},
      {"a folder as the scene", inQuotes(folderScene),
       folderScene + ": cannot read the scene: is a directory",
       [&] { fs::create_directory(folderScene); }},
      {"a pipe as the object", inQuotes(fifoObject) + " --mdd " + out + "/o.mdd",
       fifoObject + ": cannot read the file: is a pipe",
       [&] { ASSERT_EQ(::mkfifo(fifoObject.c_str(), 0600), 0); }},
  };
  for (const Case &c : cases) {
    c.prepare();
    auto before = inputs();
    HostRun run = kovaHost("run " + c.arguments);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(lines(run.out).size(), 1u) << c.name << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.name << "\n" << run.out;
    EXPECT_EQ(inputs(), before) << c.name;
    for (const std::string &name : leftovers())
      if (name != "deep.json" && name != "folder.json" && name != "pipe.lwo")
        ADD_FAILURE() << c.name << " left " << name;
  }
}

// The OBJ staging folder's name is taken (a killed run's frames, or the
// user's own files): the run refuses before any work and deletes nothing.
// (Workers stage in a fresh hidden folder of their own instead.)
TEST_F(HostileRun, AnOccupiedObjStagingFolderIsLeftAlone) {
  fs::path staging = dir.path() / "out" / "objs.partial";
  fs::create_directory(staging);
  std::ofstream(staging / "keep.txt") << "mine";
  HostRun run = kovaHost("run " + inQuotes(scene) + " --jobs 1 --frames 0-2 --obj " +
                         dir.file("out/objs") + " --mdd " + dir.file("out/o.mdd"));
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find(staging.string() + " already exists"), std::string::npos) << run.out;
  EXPECT_EQ(readText((staging / "keep.txt").string()), "mine");
  EXPECT_EQ(leftovers(), std::vector<std::string>{"out/objs.partial"});
}

// A saved state whose floats are all NaN: the first frame's points cannot be
// finite, and the run names the frame, the count and the state items.
TEST_F(HostileRun, NonFinitePositionsStopTheRunAndNameTheirSource) {
  json document = json::parse(readText(scene));
  json &state = document["items"][0]["displacement"]["state"];
  std::vector<std::size_t> floats;
  for (std::size_t i = 0; i < state.size(); ++i)
    if (state[i].contains("f")) {
      state[i]["f"] = state[i]["f"].is_array() ? json::array({"nan", "nan", "nan"}) : json("nan");
      floats.push_back(i);
    }
  ASSERT_FALSE(floats.empty());
  std::ofstream(dir.file("nan.json")) << document.dump();

  std::string single;
  for (const std::string &outputs :
       {std::string(" --jobs 1"), " --jobs 1 --mdd " + dir.file("out/nan.mdd"),
        " --jobs 4 --mdd " + dir.file("out/nan.mdd")}) {
    HostRun run = kovaHost("run " + inQuotes(dir.file("nan.json")) + " --frames 0-7" + outputs);
    // With several workers too, the message is the one a single process gives.
    if (single.empty())
      single = run.out;
    EXPECT_EQ(run.out, single) << outputs;
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("nan.json: frame 0: 441 of 441 points are not finite (NaN or infinite)"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("holds non-finite floats in items " + std::to_string(floats[0]) + ", "),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("points moved"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
  }
}

// The file-size limit alone, for the child processes: SIGXFSZ keeps the
// action kova-host would inherit from a shell.
class ChildFileSizeLimit {
public:
  explicit ChildFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~ChildFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &previous_); }
  ChildFileSizeLimit(const ChildFileSizeLimit &) = delete;
  ChildFileSizeLimit &operator=(const ChildFileSizeLimit &) = delete;

private:
  rlimit previous_{};
};

// A write the file-size limit refuses is a write error like a full disk's:
// one message, from the worker that met it too, and no file left.
TEST_F(HostileRun, AFileSizeLimitFailsTheWriteWithItsMessageAndNoLeftovers) {
  struct Case {
    const char *outputs;
    rlim_t limit;
  };
  // The example's frames are 441 × 12 bytes in an MDD: 1000 bytes hold the
  // header and times but no frame. At 0 bytes no OBJ frame can be written.
  const Case cases[] = {
      {" --jobs 1 --mdd out/o.mdd", 1000},
      {" --jobs 2 --mdd out/o.mdd", 1000},
      {" --jobs 1 --obj out/objs", 0},
      {" --jobs 2 --obj out/objs", 0},
  };
  fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  for (const Case &c : cases) {
    HostRun run;
    {
      ChildFileSizeLimit limit(c.limit);
      run = kovaHost("run scene.json --frames 0-3" + std::string(c.outputs), 120);
    }
    EXPECT_EQ(run.status, 1) << c.outputs << "\n" << run.out;
    EXPECT_EQ(lines(run.out).size(), 1u) << c.outputs << "\n" << run.out;
    EXPECT_NE(run.out.find(": cannot write"), std::string::npos) << c.outputs << "\n" << run.out;
    EXPECT_NE(run.out.find(": File too large\n"), std::string::npos) << c.outputs << "\n"
                                                                     << run.out;
    for (const std::string &name : leftovers())
      ADD_FAILURE() << c.outputs << " left " << name;
  }
  fs::current_path(previous);
}

// A plug-in named relative to the current folder, without "./", is that
// file, not a name for the library search.
TEST_F(HostileRun, APluginNamedWithoutAFolderIsFoundInTheCurrentOne) {
  fs::copy_file(testing_paths::pluginPath(), dir.file("kcopy.p"));
  fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  HostRun run = kovaHost("--plugin kcopy.p run scene.json --frames 0-1 --jobs 1");
  fs::current_path(previous);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("frame 1: 441 of 441 points moved"), std::string::npos) << run.out;
}

// The OBJ frames the run will write, as the disk check estimates them,
// against the frames of the example's animation written for real: deformed
// coordinates print in about twice the digits of the object's own.
TEST_F(HostileRun, TheObjEstimateMatchesTheFramesWritten) {
  HostRun written =
      kovaHost("run " + inQuotes(scene) + " --jobs 1 --obj " + inQuotes(dir.file("out/objs")));
  ASSERT_EQ(written.status, 0) << written.out;
  double bytes = 0;
  int frames = 0;
  for (const auto &entry : fs::directory_iterator(dir.path() / "out/objs")) {
    bytes += double(fs::file_size(entry.path()));
    ++frames;
  }
  ASSERT_EQ(frames, 61);
  double perFrame = bytes / frames;

  HostRun refused = kovaHost("run " + inQuotes(scene) + " --frames 0-1999999999 --obj " +
                             inQuotes(dir.file("out/more")));
  std::string says = "the output needs ";
  std::size_t at = refused.out.find(says);
  ASSERT_NE(at, std::string::npos) << refused.out;
  double terabytes = std::stod(refused.out.substr(at + says.size()));
  ASSERT_NE(refused.out.find(" TB but only", at), std::string::npos) << refused.out;
  double estimatePerFrame = terabytes * 1e12 / 2e9;
  EXPECT_NEAR(estimatePerFrame / perFrame, 1.0, 0.15)
      << estimatePerFrame << " estimated, " << perFrame << " written per frame";
}

} // namespace
