#include "commands/worker_processes.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace simhost {
namespace {

// The pipe on which the workers report their finished frames. Only the
// workers hold its write end once they are started, so a worker whose
// parent has gone learns it at its next frame instead of running on.
class FrameReports {
public:
  FrameReports() {
    if (::pipe2(ends_, O_CLOEXEC) != 0)
      throw std::runtime_error(std::string("cannot create a pipe for the workers: ") +
                               std::strerror(errno));
    ::fcntl(ends_[0], F_SETFL, O_NONBLOCK);
  }
  ~FrameReports() {
    closeWriteEnd();
    ::close(ends_[0]);
  }
  FrameReports(const FrameReports &) = delete;
  FrameReports &operator=(const FrameReports &) = delete;

  int readEnd() const { return ends_[0]; }
  int writeEnd() const { return ends_[1]; }
  void closeWriteEnd() {
    if (ends_[1] >= 0)
      ::close(ends_[1]);
    ends_[1] = -1;
  }
  // The frames reported since the last call.
  int drain() {
    char bytes[4096];
    int frames = 0;
    ssize_t count = 0;
    while ((count = ::read(ends_[0], bytes, sizeof bytes)) > 0)
      frames += int(count);
    return frames;
  }

private:
  int ends_[2] = {-1, -1};
};

// Points descriptor at a new file, as the shell's > does.
void redirect(int descriptor, const std::string &path) {
  int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), std::strerror(errno));
    ::_exit(1);
  }
  ::dup2(file, descriptor);
  ::close(file);
}

// The worker's side of the fork; never returns.
[[noreturn]] void runWorker(const WorkerCommand &command, int reportEnd, int readEnd) {
  // Until the body takes the signals over, a stop ends the worker at once,
  // as it would a process just started.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  // A worker whose parent has gone learns it from a failed report (the
  // parent held the only read end) and stops cleanly instead of dying of
  // SIGPIPE mid-write.
  std::signal(SIGPIPE, SIG_IGN);
  ::close(readEnd);
  redirect(STDOUT_FILENO, command.outputPath);
  redirect(STDERR_FILENO, command.errorPath);
  int status = 0;
  try {
    command.body(reportEnd);
  } catch (const Interrupted &stop) {
    std::fprintf(stderr, "%s\n", stop.what());
    std::fflush(nullptr);
    endBySignal(stop.signal());
  } catch (const std::exception &error) {
    std::fprintf(stderr, "%s\n", error.what());
    status = 1;
  }
  std::cout.flush();
  std::fflush(nullptr);
  // The parent's objects are the parent's to clean up: no destructor runs.
  ::_exit(status);
}

pid_t start(const WorkerCommand &command, const FrameReports &reports) {
  // Output still buffered would otherwise be written by the worker too.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0)
    throw std::runtime_error(std::string("cannot start a worker: ") + std::strerror(errno));
  if (pid == 0)
    runWorker(command, reports.writeEnd(), reports.readEnd());
  return pid;
}

// The workers still running, each with the index of its command; whatever
// ends the wait, none outlives it.
class RunningWorkers {
public:
  struct Ended {
    std::size_t command;
    int status; // -1 when it could not be waited for
  };

  ~RunningWorkers() { stopAll(); }

  void add(pid_t pid, std::size_t command) { workers_.push_back({pid, command}); }
  bool empty() const { return workers_.empty(); }

  // A worker that has ended, if any has.
  std::optional<Ended> reapOne() {
    for (auto it = workers_.begin(); it != workers_.end(); ++it) {
      int status = 0;
      pid_t ended = ::waitpid(it->first, &status, WNOHANG);
      if (ended == 0 || (ended < 0 && errno == EINTR))
        continue;
      Ended result{it->second, ended < 0 ? -1 : status};
      workers_.erase(it);
      return result;
    }
    return std::nullopt;
  }

  void stopAll() {
    for (const auto &worker : workers_)
      ::kill(worker.first, SIGTERM);
    for (const auto &worker : workers_) {
      int status = 0;
      while (::waitpid(worker.first, &status, 0) < 0 && errno == EINTR) {
      }
    }
    workers_.clear();
  }

private:
  std::vector<std::pair<pid_t, std::size_t>> workers_;
};

// The worker's own message, which the run reports as its own.
std::string failure(const WorkerCommand &command, int status) {
  std::ifstream in(command.errorPath);
  std::string message{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
    message.pop_back();
  if (!message.empty())
    return message;
  if (status >= 0 && WIFSIGNALED(status))
    return "a worker ended on signal " + std::to_string(WTERMSIG(status));
  return "a worker failed with status " +
         std::to_string(status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : status);
}

bool succeeded(int status) {
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void runWorkers(const std::vector<WorkerCommand> &commands, const InterruptGuard &interrupt,
                const std::function<void(int)> &onFrames) {
  FrameReports reports;
  RunningWorkers running;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    interrupt.check();
    running.add(start(commands[i], reports), i);
  }
  reports.closeWriteEnd();
  int framesDone = 0;
  // Polled rather than blocked on, so that a signal which comes just before
  // a wait is seen within a few milliseconds.
  while (!running.empty()) {
    interrupt.check();
    if (int frames = reports.drain(); frames > 0)
      onFrames(framesDone += frames);
    std::optional<RunningWorkers::Ended> ended = running.reapOne();
    if (!ended) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    if (succeeded(ended->status))
      continue;
    running.stopAll();
    // A worker ended by the same Ctrl-C as the run is no failure of its own.
    interrupt.check();
    throw std::runtime_error(failure(commands[ended->command], ended->status));
  }
}

} // namespace simhost
