// Starting a client program with posix_spawnp and reading its two outputs.
#include "commands/program_run.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace simhost {

namespace {

// Both ends of a pipe, closed however the run ends.
struct Pipe {
  // -1 marks an end that is not open, both after a failed pipe2 and after closeEnd.
  int ends[2] = {-1, -1};
  Pipe() {
    // Close-on-exec keeps these descriptors out of the program; the copies dup2 makes on 1 and 2
    // lack the flag and survive.
    if (::pipe2(ends, O_CLOEXEC) != 0)
      ends[0] = ends[1] = -1;
  }
  ~Pipe() {
    closeEnd(0);
    closeEnd(1);
  }
  void closeEnd(int which) {
    if (ends[which] >= 0)
      ::close(ends[which]);
    // Lets the destructor call closeEnd again on an end runProgram has already closed, without
    // closing a reused descriptor number.
    ends[which] = -1;
  }
  bool ok() const { return ends[0] >= 0; }
};

// Reads both pipes until the program has closed them, so that neither
// fills while the other is read.
void collect(Pipe &out, Pipe &err, ProgramResult &result) {
  pollfd fds[2] = {{out.ends[0], POLLIN, 0}, {err.ends[0], POLLIN, 0}};
  std::string *texts[2] = {&result.out, &result.err};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, not just POLLIN: a hang-up with nothing left to read then gives
      // 0, which ends that pipe.
      if (fds[i].fd < 0 || fds[i].revents == 0)
        continue;
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0) {
        // poll skips negative descriptors, so the finished pipe no longer wakes the loop while the
        // other is still read.
        fds[i].fd = -1;
        --open;
        continue;
      }
      texts[i]->append(buffer, std::size_t(got));
    }
  }
}

} // namespace

ProgramResult runProgram(const std::vector<std::string> &words) {
  ProgramResult result;
  if (words.empty())
    return result;
  Pipe out, err;
  if (!out.ok() || !err.ok())
    return result;
  std::vector<char *> argv;
  for (const std::string &word : words)
    argv.push_back(const_cast<char *>(word.c_str()));
  // The array must end in a null pointer; the others point into words, which outlives the spawn.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err.ends[1], 2);
  pid_t child = -1;
  int failed = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write ends must go before collect, or the pipes would never report end of file.
  out.closeEnd(1);
  err.closeEnd(1);
  if (failed != 0)
    return result;
  result.started = true;
  collect(out, err, result);
  int status = 0;
  // Waiting comes after reading, as a program blocked on a full pipe would never exit.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Exit code 3 gives 3; an end by a signal gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

} // namespace simhost
