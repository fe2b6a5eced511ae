// kova-host run --jobs N and mdd-join: worker processes and joined pieces
// give the bytes a single process writes, and a failure leaves no output.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "commands/parallel_run.h"
#include "host_runner.h"
#include "io/mdd_writer.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string shellWord(const fs::path &path) {
  return "'" + path.string() + "'";
}

class JobsAndJoin : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kova-jobs-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Every output of a run of the example into dir/name.
  HostRun runExample(const std::string &name, const std::string &options) {
    fs::create_directories(dir / name);
    fs::path out = dir / name;
    return kovaHost("run " + shellWord(example) + " " + options + " --mdd " +
                    shellWord(out / "a.mdd") + " --obj " + shellWord(out / "objs") + " --preview " +
                    shellWord(out / "a.png") + " --save " + shellWord(out / "saved.json"));
  }

  std::string example = testing_paths::sourcePath("examples/example.json");
  fs::path dir;
};

TEST(SplitFrames, CoversTheRangeInNearlyEqualPieces) {
  using simhost::FrameRange;
  struct Case {
    FrameRange range;
    int jobs;
    std::vector<std::pair<int, int>> pieces;
  };
  std::vector<Case> cases = {
      {{0, 9}, 3, {{0, 3}, {4, 6}, {7, 9}}},
      {{0, 199}, 2, {{0, 99}, {100, 199}}},
      {{-5, -4}, 4, {{-5, -5}, {-4, -4}}},
      {{7, 7}, 2, {{7, 7}}},
      {{0, 60}, 1, {{0, 60}}},
  };
  for (const Case &c : cases) {
    std::vector<std::pair<int, int>> got;
    for (const FrameRange &piece : simhost::splitFrames(c.range, c.jobs))
      got.emplace_back(piece.first, piece.last);
    EXPECT_EQ(got, c.pieces) << c.range.first << "-" << c.range.last << " in " << c.jobs;
  }
}

TEST_F(JobsAndJoin, WorkersWriteWhatOneProcessWrites) {
  HostRun single = runExample("one", "--frames 0-20 --jobs 1");
  ASSERT_EQ(single.status, 0) << single.out;
  HostRun split = runExample("three", "--frames 0-20 --jobs 3");
  ASSERT_EQ(split.status, 0) << split.out;
  EXPECT_NE(split.out.find("21 frames in"), std::string::npos) << split.out;
  for (const char *file : {"a.mdd", "a.png", "saved.json", "objs/frame_0000.obj",
                           "objs/frame_0007.obj", "objs/frame_0020.obj"})
    EXPECT_TRUE(bytesOf(dir / "three" / file) == bytesOf(dir / "one" / file)) << file;
  std::size_t objFiles = std::distance(fs::directory_iterator(dir / "three/objs"), {});
  EXPECT_EQ(objFiles, 21u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "three"), {}), 4) << "scratch left behind";
}

TEST_F(JobsAndJoin, WorkersPrintTheFrameSummariesInOrder) {
  HostRun single = kovaHost("run " + shellWord(example) + " --frames 3-9 --jobs 1");
  HostRun split = kovaHost("run " + shellWord(example) + " --frames 3-9 --jobs 2");
  ASSERT_EQ(split.status, 0) << split.out;
  auto frameLines = [](const std::string &out) {
    auto all = lines(out);
    all.pop_back(); // the speed
    return all;
  };
  EXPECT_EQ(frameLines(split.out), frameLines(single.out));
  EXPECT_EQ(frameLines(split.out).size(), 7u);
}

TEST_F(JobsAndJoin, AFailingWorkerFailsTheRunWithItsMessageAndNoOutput) {
  HostRun run = runExample("failed", "--frames 0-20 --jobs 2 --object Nope");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(lines(run.out).size(), 1u) << run.out;
  EXPECT_NE(run.out.find("--object \"Nope\": no item of that name"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::is_empty(dir / "failed"));
}

TEST_F(JobsAndJoin, CtrlCStopsTheWorkersAndLeavesNothing) {
  fs::create_directories(dir / "out");
  std::string mdd = (dir / "out/a.mdd").string();
  std::vector<std::string> args = {
      testing_paths::hostPath(), "run", example, "--frames=0-100000", "--jobs=2", "--mdd", mdd};
  std::vector<char *> argv;
  for (std::string &arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  // A worker's message file appears in the scratch folder once it is started.
  auto started = [&] {
    for (const auto &entry : fs::directory_iterator(dir / "out"))
      if (fs::exists(entry.path() / "err0.txt"))
        return true;
    return false;
  };
  for (int wait = 0; wait < 400 && !started(); ++wait)
    ::usleep(50000);
  EXPECT_TRUE(started());
  ::kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// A range split with --frames on several machines, joined afterwards.
TEST_F(JobsAndJoin, JoinedPiecesEqualTheWholeRange) {
  auto piece = [&](const std::string &frames, const std::string &name) {
    return kovaHost("run " + shellWord(example) + " --jobs 1 --frames " + frames + " --mdd " +
                    shellWord(dir / name))
        .status;
  };
  ASSERT_EQ(piece("0-30", "whole.mdd"), 0);
  ASSERT_EQ(piece("0-9", "a.mdd"), 0);
  ASSERT_EQ(piece("10-10", "b.mdd"), 0);
  ASSERT_EQ(piece("11-30", "c.mdd"), 0);
  HostRun join = kovaHost("mdd-join " + shellWord(dir / "a.mdd") + " " + shellWord(dir / "b.mdd") +
                          " " + shellWord(dir / "c.mdd") + " -o " + shellWord(dir / "joined.mdd"));
  ASSERT_EQ(join.status, 0) << join.out;
  EXPECT_TRUE(bytesOf(dir / "joined.mdd") == bytesOf(dir / "whole.mdd"));
}

TEST_F(JobsAndJoin, JoinRefusesPiecesThatDoNotFit) {
  std::vector<simhost::Point> three(3), two(2);
  simhost::writeMdd((dir / "first.mdd").string(), {0.0, 0.1}, {three, three});
  simhost::writeMdd((dir / "next.mdd").string(), {0.2}, {three});
  simhost::writeMdd((dir / "fewer.mdd").string(), {0.2}, {two});
  simhost::writeMdd((dir / "early.mdd").string(), {0.1}, {three});
  std::string whole = bytesOf(dir / "next.mdd");
  std::ofstream(dir / "short.mdd", std::ios::binary) << whole.substr(0, whole.size() - 5);
  std::ofstream(dir / "tiny.mdd", std::ios::binary) << "MD";
  std::string negative("\xff\xff\xff\xff\0\0\0\3", 8);
  std::ofstream(dir / "negative.mdd", std::ios::binary) << negative;
  struct Case {
    std::string second;
    std::string says;
  };
  std::vector<Case> cases = {
      {"fewer.mdd", "fewer.mdd: 2 points, but"},
      {"early.mdd", "early.mdd: its first time"},
      {"short.mdd", "short.mdd: 1 frames of 3 points need 48 bytes, the file has 43 (truncated)"},
      {"tiny.mdd", "tiny.mdd: not an MDD file"},
      {"negative.mdd", "negative.mdd: byte 0: negative frame or point count"},
      {"missing.mdd", "missing.mdd: cannot read the file"},
  };
  for (const Case &c : cases) {
    HostRun run = kovaHost("mdd-join " + shellWord(dir / "first.mdd") + " " +
                           shellWord(dir / c.second) + " -o " + shellWord(dir / "out.mdd"));
    EXPECT_NE(run.status, 0) << c.second;
    EXPECT_EQ(lines(run.out).size(), 1u) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir / "out.mdd")) << c.second;
  }
}

} // namespace
