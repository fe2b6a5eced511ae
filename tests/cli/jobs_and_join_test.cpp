// kova-host run --jobs N and mdd-join: worker processes and joined pieces
// give the bytes a single process writes, and a failure leaves no output.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sched.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../output/scratch_dir.h"
#include "commands/frame_claims.h"
#include "commands/worker_processes.h"
#include "host_runner.h"
#include "io/mdd_writer.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;
using output_test::readText;

// Appended piece by piece, as GCC 12's -O3 sees a false -Wrestrict in
// "'" + path.string().
std::string shellWord(const fs::path &path) {
  std::string word = "'";
  word += path.string();
  word += "'";
  return word;
}

// Each test gets its own scratch folder and runs the example scene in it. Outputs go to named
// subfolders with the same file names inside, so two runs can be compared file by file.
class JobsAndJoin : public ::testing::Test {
protected:
  // Every output of a run of the example into dir/name.
  HostRun runExample(const std::string &name, const std::string &options) {
    fs::create_directories(dir / name);
    fs::path out = dir / name;
    return kovaHost("run " + shellWord(example) + " " + options + " --mdd " +
                    shellWord(out / "a.mdd") + " --obj " + shellWord(out / "objs") + " --preview " +
                    shellWord(out / "a.png") + " --save " + shellWord(out / "saved.json"));
  }

  // Declared before dir, which is initialised from it.
  output_test::ScratchDir scratch;
  fs::path dir = scratch.path();
  std::string example = testing_paths::sourcePath("examples/example.json");
};

// Two processes claiming from one set of claims, as two workers do: every
// frame of the range goes to exactly one of them, in increasing order.
TEST(FrameClaims, EveryFrameGoesToOneProcessOnce) {
  // 1000 frames from -3 to 996. The claims exist before the fork, so parent and child draw from
  // the same set. Frame 0 lies inside the range, where a loop testing the number instead of the
  // optional would stop early.
  simhost::FrameClaims claims({-3, 996});
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it never goes on to run the rest of the test program or its
  // cleanup. Exit code 1 tells the parent that a write to the pipe failed.
  if (child == 0) {
    ::close(ends[0]);
    while (std::optional<int> frame = claims.next())
      if (::write(ends[1], &*frame, sizeof(int)) != sizeof(int))
        ::_exit(1);
    ::_exit(0);
  }
  ::close(ends[1]);
  std::vector<int> mine;
  while (std::optional<int> frame = claims.next())
    mine.push_back(*frame);
  std::vector<int> theirs;
  int frame = 0;
  // Ends at end of file, which comes once the child has exited, and only because the parent has
  // closed its own write end.
  while (::read(ends[0], &frame, sizeof frame) == sizeof frame)
    theirs.push_back(frame);
  ::close(ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
  EXPECT_TRUE(std::is_sorted(theirs.begin(), theirs.end()));
  // Merged and sorted, a frame handed out twice makes the list longer than the range and a lost
  // one makes it shorter, so one comparison catches both.
  std::vector<int> all = mine;
  all.insert(all.end(), theirs.begin(), theirs.end());
  std::sort(all.begin(), all.end());
  std::vector<int> range(1000);
  for (int i = 0; i < 1000; ++i)
    range[std::size_t(i)] = i - 3;
  EXPECT_EQ(all, range);
  EXPECT_FALSE(claims.next()) << "a range handed out stays handed out";
}

// Workers whose standard error is a full disk (/dev/full): the message
// still reaches the run, and of two frames failing, the earlier one is
// reported even when its worker fails last.
TEST(Workers, ReportTheEarliestFailureAndTheirOwnMessageWithTheDiskFull) {
  // Wraps a function as a worker whose standard output is dropped and whose standard error refuses
  // each write.
  auto failing = [](std::function<void()> fail) {
    return simhost::WorkerCommand{[fail](int) { fail(); }, "/dev/null", "/dev/full"};
  };
  // Runs the commands and turns the outcome into text: the message of the exception runWorkers
  // throws, or "no failure" when it returns normally.
  auto message = [](const std::vector<simhost::WorkerCommand> &commands) {
    simhost::InterruptGuard interrupt;
    try {
      simhost::runWorkers(commands, interrupt, [](int) {});
    } catch (const std::runtime_error &error) {
      return std::string(error.what());
    }
    return std::string("no failure");
  };
  std::string full = "out.mdd: cannot write: No space left on device";
  EXPECT_EQ(message({failing([&] { throw std::runtime_error(full); })}), full);
  // The first worker sleeps 300 ms, so the failure at frame 5 normally arrives before the one at
  // frame 1. Reporting whichever came first would give "frame 5 failed". The third worker succeeds
  // and must not hide the others.
  EXPECT_EQ(
      message({failing([] {
                 ::usleep(300000);
                 throw simhost::PlacedFailure(1, "frame 1 failed");
               }),
               failing([] { throw simhost::PlacedFailure(5, "frame 5 failed"); }), failing([] {})}),
      "frame 1 failed");
}

// Every file under folder, relative path to bytes.
std::map<std::string, std::string> filesUnder(const fs::path &folder) {
  // Paths are relative to the folder, so the maps of two runs in different folders can be equal.
  // Folders themselves are not recorded, and an empty one left behind has to be looked for
  // separately.
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = readText(entry.path());
  return files;
}

// 23 frames: pieces of 12 and 11 frames, or of 8, 8 and 7.
TEST_F(JobsAndJoin, WorkersWriteWhatOneProcessWrites) {
  HostRun single = runExample("one", "--frames 0-22 --jobs 1");
  ASSERT_EQ(single.status, 0) << single.out;
  std::map<std::string, std::string> expected = filesUnder(dir / "one");
  // Three single files (a.mdd, a.png and saved.json) and one OBJ for each of the 23 frames.
  ASSERT_EQ(expected.size(), 3u + 23u);
  for (int jobs : {2, 3}) {
    std::string name = "jobs" + std::to_string(jobs);
    HostRun split = runExample(name, "--frames 0-22 --jobs " + std::to_string(jobs));
    ASSERT_EQ(split.status, 0) << split.out;
    EXPECT_NE(split.out.find("23 frames in"), std::string::npos) << split.out;
    EXPECT_NE(split.out.find(std::to_string(jobs) + " workers"), std::string::npos) << split.out;
    std::map<std::string, std::string> written = filesUnder(dir / name);
    // Compared inside EXPECT_TRUE, so a mismatch does not print the bytes of every file.
    EXPECT_TRUE(written == expected) << jobs << " jobs";
    // The four entries are a.mdd, a.png, saved.json and the objs folder. This also catches an
    // empty scratch folder, which filesUnder does not see.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / name), {}), 4) << "scratch left behind";
  }
}

// Without --jobs a run starts a worker per processor it may run on, which
// its parent's affinity (here narrowed to two) decides, not the machine's count.
TEST_F(JobsAndJoin, TheDefaultWorkersAreTheCoresTheRunMayUse) {
  cpu_set_t before;
  ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) < 2)
    GTEST_SKIP() << "one processor only";
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu)
    if (CPU_ISSET(cpu, &before))
      CPU_SET(cpu, &two);
  ASSERT_EQ(::sched_setaffinity(0, sizeof two, &two), 0);
  int cores = simhost::availableCores();
  HostRun run = kovaHost("run " + shellWord(example) + " --frames 0-5");
  ::sched_setaffinity(0, sizeof before, &before);
  EXPECT_EQ(cores, 2);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find(", 2 workers)"), std::string::npos) << run.out;
}

TEST_F(JobsAndJoin, WorkersPrintTheFrameSummariesInOrder) {
  HostRun single = kovaHost("run " + shellWord(example) + " --frames 3-9 --jobs 1");
  HostRun split = kovaHost("run " + shellWord(example) + " --frames 3-9 --jobs 2");
  ASSERT_EQ(split.status, 0) << split.out;
  // Drops the last line, which holds the measured speed and differs from run to run.
  auto frameLines = [](const std::string &out) {
    auto all = lines(out);
    all.pop_back(); // the speed
    return all;
  };
  EXPECT_EQ(frameLines(split.out), frameLines(single.out));
  // Frames 3 to 9 are seven summaries, which also rules out two equal but empty lists.
  EXPECT_EQ(frameLines(split.out).size(), 7u);
}

// A saved state of NaN floats: every worker fails on its first frame.
TEST_F(JobsAndJoin, AFailingWorkerFailsTheRunWithItsMessageAndNoOutput) {
  std::ifstream in(example);
  nlohmann::json scene = nlohmann::json::parse(in);
  // An "f" item holds either one number or an array; each keeps its shape, so the state still
  // parses and only the values are bad.
  for (auto &item : scene["items"][0]["displacement"]["state"])
    if (item.contains("f"))
      item["f"] = item["f"].is_array() ? nlohmann::json::array({"nan", "nan", "nan"})
                                       : nlohmann::json("nan");
  // The temporary stream closes at the end of the statement, so the file is complete before
  // kova-host reads it.
  std::ofstream(dir / "nan.json") << scene.dump();
  fs::create_directories(dir / "out");
  HostRun run = kovaHost("run " + shellWord(dir / "nan.json") + " --frames 0-3 --jobs 2 --mdd " +
                         shellWord(dir / "out/a.mdd") + " --obj " + shellWord(dir / "out/objs"));
  EXPECT_EQ(run.status, 1);
  // Whichever worker failed first, the message names the earliest frame.
  EXPECT_NE(run.out.find("frame 0: 441 of 441 points are not finite"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("frames per second"), std::string::npos) << run.out;
  // Neither finished outputs nor scratch folders may remain.
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// The kova-host processes whose parent is pid.
std::vector<pid_t> childrenOf(pid_t pid) {
  // Looks through /proc for stat files of the form "412 (kova-host) S 400 ...", where the field
  // after the state is the parent's pid. Entries without a readable stat file are passed over.
  std::vector<pid_t> children;
  for (const auto &entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!std::getline(stat, text) || text.find("(kova-host)") == std::string::npos)
      continue;
    // Parsing starts two characters past the last ')', after the command name, which may itself
    // hold spaces or brackets.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    char state = 0;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == pid)
      children.push_back(pid_t(std::stol(entry.path().filename().string())));
  }
  return children;
}

// A process that has ended but was not reaped still has its /proc entry and counts as alive here,
// unlike in ended().
bool alive(pid_t pid) {
  return fs::exists("/proc/" + std::to_string(pid));
}

// A long three-worker run with MDD and OBJ outputs into out, started once
// every worker is writing frames into its scratch piece.
pid_t startLongRun(const std::string &example, const fs::path &out) {
  // Returns the pid once all three workers are writing, or -1 if the spawn fails or they do not
  // get that far in time. The caller signals the process and reaps it.
  std::vector<std::string> args = {testing_paths::hostPath(), "run",      example,
                                   "--frames=0-100000",       "--jobs=3", "--mdd",
                                   (out / "a.mdd").string(),  "--obj",    (out / "objs").string()};
  std::vector<char *> argv;
  for (std::string &arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  // Every worker has written a frame of its own.
  auto writing = [&] {
    // Counts the folders obj0.partial, obj1.partial and obj2.partial that hold something, one
    // level below out. The error codes keep a path that is missing or changes during the look from
    // throwing.
    int workers = 0;
    for (const auto &entry : fs::directory_iterator(out))
      for (int i = 0; i < 3; ++i) {
        fs::path staged = entry.path() / ("obj" + std::to_string(i) + ".partial");
        std::error_code error;
        workers += fs::is_directory(staged, error) && !fs::is_empty(staged, error) ? 1 : 0;
      }
    return workers == 3;
  };
  // Up to 1200 waits of 50 ms, about 60 seconds.
  for (int wait = 0; wait < 1200 && !writing(); ++wait)
    ::usleep(50000);
  return writing() ? pid : -1;
}

// Gone, or ended and waiting to be reaped by whoever adopted it.
bool ended(pid_t pid) {
  // The state follows the bracketed command name, so ") Z" marks a zombie. No stat line to read
  // means that the process is gone.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text))
    return true;
  return text.find(") Z") != std::string::npos;
}

// A closed terminal (SIGHUP) stops a run as Ctrl-C and SIGTERM do.
TEST_F(JobsAndJoin, EveryStopSignalStopsEveryWorkerAndLeavesEarlierFiles) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    fs::path out = dir / ("out" + std::to_string(signal));
    fs::create_directories(out / "objs");
    std::ofstream(out / "a.mdd") << "an earlier cache";
    std::ofstream(out / "objs/frame_0000.obj") << "an earlier frame";
    pid_t pid = startLongRun(example, out);
    ASSERT_GT(pid, 0) << "the workers never got going";
    std::vector<pid_t> workers = childrenOf(pid);
    EXPECT_EQ(workers.size(), 3u);
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    for (pid_t worker : workers)
      EXPECT_FALSE(alive(worker)) << "worker " << worker << " still runs";
    std::map<std::string, std::string> left = filesUnder(out);
    EXPECT_EQ(left,
              (std::map<std::string, std::string>{{"a.mdd", "an earlier cache"},
                                                  {"objs/frame_0000.obj", "an earlier frame"}}));
    EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 2) << "scratch left behind";
  }
}

// A parent killed outright cannot stop its workers; they stop by themselves
// at their next frame instead of running the whole range for nobody.
TEST_F(JobsAndJoin, WorkersOfAKilledRunStopByThemselves) {
  fs::path out = dir / "killed";
  fs::create_directories(out);
  pid_t pid = startLongRun(example, out);
  ASSERT_GT(pid, 0) << "the workers never got going";
  std::vector<pid_t> workers = childrenOf(pid);
  ASSERT_EQ(workers.size(), 3u);
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  for (pid_t worker : workers) {
    // Each worker gets up to 200 waits of 50 ms, about 10 seconds, to notice. ended() accepts a
    // zombie, because the process that adopted the worker may be slow to reap it.
    for (int wait = 0; wait < 200 && !ended(worker); ++wait)
      ::usleep(50000);
    EXPECT_TRUE(ended(worker)) << "worker " << worker << " runs on";
  }
}

// A range split with --frames on several machines, joined afterwards.
TEST_F(JobsAndJoin, JoinedPiecesEqualTheWholeRange) {
  // Writes the MDD of one frame range and returns the exit status, so each ASSERT below stops the
  // test at the piece that failed.
  auto piece = [&](const std::string &frames, const std::string &name) {
    return kovaHost("run " + shellWord(example) + " --jobs 1 --frames " + frames + " --mdd " +
                    shellWord(dir / name))
        .status;
  };
  ASSERT_EQ(piece("0-30", "whole.mdd"), 0);
  ASSERT_EQ(piece("0-9", "a.mdd"), 0);
  // A piece of a single frame; the three pieces hold 10, 1 and 20 frames, the 31 of the whole
  // range.
  ASSERT_EQ(piece("10-10", "b.mdd"), 0);
  ASSERT_EQ(piece("11-30", "c.mdd"), 0);
  HostRun join = kovaHost("mdd-join " + shellWord(dir / "a.mdd") + " " + shellWord(dir / "b.mdd") +
                          " " + shellWord(dir / "c.mdd") + " -o " + shellWord(dir / "joined.mdd"));
  ASSERT_EQ(join.status, 0) << join.out;
  EXPECT_TRUE(readText(dir / "joined.mdd") == readText(dir / "whole.mdd"));
}

TEST_F(JobsAndJoin, JoinRefusesPiecesThatDoNotFit) {
  std::vector<simhost::Point> three(3), two(2);
  simhost::writeMdd((dir / "first.mdd").string(), {0.0, 0.1}, {three, three});
  simhost::writeMdd((dir / "next.mdd").string(), {0.2}, {three});
  simhost::writeMdd((dir / "fewer.mdd").string(), {0.2}, {two});
  // Starts at 0.1, the very time first.mdd ends with, so an equal time is refused as well as an
  // earlier one.
  simhost::writeMdd((dir / "early.mdd").string(), {0.1}, {three});
  std::string whole = readText(dir / "next.mdd");
  // One frame of three points takes 8 bytes of header, 4 for the time and 3 × 12 for the points:
  // 48, and 43 after the cut.
  std::ofstream(dir / "short.mdd", std::ios::binary) << whole.substr(0, whole.size() - 5);
  std::ofstream(dir / "tiny.mdd", std::ios::binary) << "MD";
  // The length is given because the literal contains zero bytes, at which the string would
  // otherwise end. The first four bytes are a frame count of -1, the last four a point count of 3.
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
    // All cases share this output path, so a file left by one would also fail the ones after it.
    EXPECT_FALSE(fs::exists(dir / "out.mdd")) << c.second;
  }
}

} // namespace
