// The atomic save: the bytes and the new name reach the disk before commit
// returns, and a stop by signal mid-write leaves no temporary behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "io/atomic_file.h"
#include "io/temporary_files.h"
#include "scratch_dir.h"

namespace {

// What each fsync of this process was given, by the path its descriptor
// had at the time: a file synced after its rename shows its new name.
std::vector<std::string> &syncedPaths() {
  static std::vector<std::string> paths;
  return paths;
}

} // namespace

// Stands in for the C library's, recording the call and passing it on.
extern "C" int fsync(int fd) {
  char link[64];
  char target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t length = ::readlink(link, target, sizeof target - 1);
  syncedPaths().push_back(length > 0 ? std::string(target, std::size_t(length)) : "?");
  return int(::syscall(SYS_fsync, fd));
}

namespace {

using output_test::readText;
using output_test::ScratchDir;

bool synced(const std::string &path) {
  const auto &paths = syncedPaths();
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

TEST(AtomicFile, CommitSyncsTheBytesBeforeTheRenameAndThenTheFolder) {
  ScratchDir dir;
  std::string folder = std::filesystem::canonical(dir.path()).string();
  syncedPaths().clear();
  simhost::AtomicFile file(folder + "/scene.json");
  std::string temporary = file.temporaryPath();
  file.write("{}\n");
  EXPECT_TRUE(syncedPaths().empty()) << "a write alone syncs nothing";
  file.commit();
  EXPECT_TRUE(synced(temporary))
      << "the file is synced under its temporary name, before the rename";
  EXPECT_TRUE(synced(folder)) << "the folder holding the new name is synced";
  EXPECT_EQ(readText(folder + "/scene.json"), "{}\n");
}

mode_t modeOf(const std::string &path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

// A file saved over keeps its permissions, the private ones included; a new
// file gets what the umask allows, as any other would.
TEST(AtomicFile, ASaveOverAFileKeepsItsPermissions) {
  for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755), mode_t(0444)}) {
    ScratchDir dir;
    std::string path = dir.file("scene.json");
    std::ofstream(path) << "earlier";
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    simhost::AtomicFile file(path);
    file.write("{}\n");
    file.commit();
    EXPECT_EQ(modeOf(path), mode) << std::oct << mode;
    EXPECT_EQ(readText(path), "{}\n");
  }
  ScratchDir dir;
  mode_t mask = ::umask(022);
  simhost::AtomicFile fresh(dir.file("new.json"));
  fresh.write("{}");
  fresh.commit();
  ::umask(mask);
  EXPECT_EQ(modeOf(dir.file("new.json")), mode_t(0644));
}

// In a child process, as kova-host is: the stop ends it as the signal would,
// and only the earlier file of that name remains, unchanged.
TEST(AtomicFile, AStopBySignalMidWriteRemovesTheTemporaries) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDir dir;
    std::ofstream(dir.file("scene.json")) << "earlier";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      simhost::removeTemporariesOnStop();
      simhost::AtomicFile scene(dir.file("scene.json"));
      simhost::AtomicFile other(dir.file("other.mdd"));
      scene.write("half a sc");
      ::raise(signal);
      ::_exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"scene.json"}) << "signal " << signal;
    EXPECT_EQ(readText(dir.file("scene.json")), "earlier");
  }
}

// Saves that ended, committed or abandoned, give their place back: a long
// run writes a file per frame, and its last one is still removed on a stop.
TEST(AtomicFile, EndedSavesLeaveRoomForTheNextOnAStop) {
  ScratchDir dir;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    simhost::removeTemporariesOnStop();
    for (int i = 0; i < 200; ++i) {
      simhost::AtomicFile frame(dir.file("frame_" + std::to_string(i % 2) + ".obj"));
      frame.write("v 0 0 0\n");
      if (i % 3 != 0)
        frame.commit();
    }
    simhost::AtomicFile last(dir.file("frame_2.obj"));
    last.write("v 0");
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  std::vector<std::string> names = dir.entries();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"frame_0.obj", "frame_1.obj"}));
}

} // namespace
