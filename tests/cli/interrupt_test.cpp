// Ctrl-C and SIGTERM sent to a real single-process kova-host run in the
// middle of its frames: it ends by that signal, removes its temporary MDD and its partial
// OBJ folder, and leaves the files an earlier run wrote as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "../output/scratch_dir.h"
#include "test_paths.h"

// Starts kova-host as a direct child, waits until its partial OBJ folder shows frames being
// written, sends a signal, and then judges the run by its wait status or the files on disk. Both
// tests rely on that order: a signal sent before the frames start would not test an interrupted
// write. environ is declared here to hand the test's own environment to the child.
extern char **environ;

namespace {

namespace fs = std::filesystem;
using output_test::readText;
using output_test::ScratchDir;

// Spawns the host without a shell in between, so the returned pid is the one to signal and its
// wait status is the host's own. Gives -1 when the spawn fails.
pid_t startRun(const std::vector<std::string> &arguments) {
  std::vector<char *> argv;
  std::string host = testing_paths::hostPath();
  argv.push_back(host.data());
  // argv needs writable char pointers, which the const arguments can't give. The copies must not
  // be resized after this and must live until the spawn returns.
  std::vector<std::string> copies = arguments;
  for (std::string &argument : copies)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawn returns an error number rather than -1, and pid is unspecified after a failure,
  // hence the reset.
  if (posix_spawn(&pid, host.c_str(), &quiet, nullptr, argv.data(), environ) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&quiet);
  return pid;
}

// The error_code overloads make a folder that doesn't exist yet count as 0 instead of throwing,
// which lets the tests poll before the run has created it.
std::size_t entriesIn(const fs::path &folder) {
  std::error_code error;
  std::size_t count = 0;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    ++count;
  return count;
}

// A closed terminal (SIGHUP) is a stop like the other two.
TEST(Interrupt, RunsEndCleanlyOnSigintSigtermAndSighup) {
  // Each signal gets a fresh folder, so leftovers of one round can't affect the next.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDir dir;
    fs::create_directories(dir.path() / "objs");
    std::ofstream(dir.file("a.mdd")) << "an earlier cache";
    std::ofstream(dir.file("objs/frame_0000.obj")) << "an earlier frame";
    std::ofstream(dir.file("notes.txt")) << "kept";

    // 20001 frames keep the run busy long enough for the signal to land in the middle.
    pid_t pid =
        startRun({"run", testing_paths::sourcePath("examples/example.json"), "--frames", "0-20000",
                  "--jobs", "1", "--mdd", dir.file("a.mdd"), "--obj", dir.file("objs")});
    ASSERT_GT(pid, 0);
    // Signal once the frames are being written.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (entriesIn(dir.path() / "objs.partial") < 3 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(entriesIn(dir.path() / "objs.partial"), 3u) << "the run never got going";
    ::kill(pid, signal);
    int status = 0;
    // Waiting for the process to end comes before the file checks, so they see what it finally
    // left.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);

    // Holds only for death by a signal; a host that cleaned up and then called exit(130) would
    // fail here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    std::vector<std::string> names = dir.entries();
    std::sort(names.begin(), names.end());
    // Any temporary file or partial folder left behind would appear as an extra name. Sorting is
    // needed because directory order is unspecified.
    EXPECT_EQ(names, (std::vector<std::string>{"a.mdd", "notes.txt", "objs"}));
    EXPECT_EQ(readText(dir.file("a.mdd")), "an earlier cache");
    // One entry means that no frame of the interrupted run reached the final folder.
    EXPECT_EQ(entriesIn(dir.path() / "objs"), 1u);
    EXPECT_EQ(readText(dir.file("objs/frame_0000.obj")), "an earlier frame");
  }
}

// Under nohup a closed terminal must not end the run: a signal ignored when
// kova-host starts stays ignored.
TEST(Interrupt, ARunStartedWithSighupIgnoredKeepsGoingThroughIt) {
  ScratchDir dir;
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  // An ignored signal stays ignored across exec, so the child inherits this. It must be set before
  // the spawn, and is restored right after so that the test process gets its own action back.
  sigaction(SIGHUP, &ignore, &previous);
  pid_t pid = startRun({"run", testing_paths::sourcePath("examples/example.json"), "--frames",
                        "0-20000", "--jobs", "1", "--obj", dir.file("objs")});
  sigaction(SIGHUP, &previous, nullptr);
  ASSERT_GT(pid, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (entriesIn(dir.path() / "objs.partial") < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(pid, SIGHUP);
  // Counted after the signal, so growth over the next 300 ms comes from a run that is still
  // writing.
  std::size_t before = entriesIn(dir.path() / "objs.partial");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_GT(entriesIn(dir.path() / "objs.partial"), before) << "the run stopped on SIGHUP";
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Ending by SIGTERM shows that SIGHUP had not ended the run, and that ignoring one signal leaves
  // the other working.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
}

} // namespace
