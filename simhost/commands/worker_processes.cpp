#include "commands/worker_processes.h"

#include <algorithm>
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
#include <sched.h>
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

// A pipe per worker for its failure, written once just before it ends and
// read once it has ended: a message on the disk would be lost with the disk
// full, the very failure it has to tell.
class FailureChannels {
public:
  explicit FailureChannels(std::size_t workers) {
    for (std::size_t i = 0; i < workers; ++i) {
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot create a pipe for the workers: ") +
                                 std::strerror(errno));
      ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
      ends_.push_back({ends[0], ends[1]});
    }
  }
  ~FailureChannels() {
    for (const auto &[readEnd, writeEnd] : ends_) {
      ::close(readEnd);
      if (writeEnd >= 0)
        ::close(writeEnd);
    }
  }
  FailureChannels(const FailureChannels &) = delete;
  FailureChannels &operator=(const FailureChannels &) = delete;

  int writeEnd(std::size_t worker) const { return ends_[worker].second; }
  void closeWriteEnds() {
    for (auto &ends : ends_) {
      ::close(ends.second);
      ends.second = -1;
    }
  }
  // What the worker sent; read once it has ended, so all of it is there.
  std::string received(std::size_t worker) const {
    std::string text;
    char bytes[4096];
    ssize_t count = 0;
    while ((count = ::read(ends_[worker].first, bytes, sizeof bytes)) > 0)
      text.append(bytes, std::size_t(count));
    return text;
  }

private:
  std::vector<std::pair<int, int>> ends_;
};

// The first line holds the place ("placed 12") or nothing, the message
// follows; cut to well within a pipe's buffer, so that the write never waits.
void sendFailure(int descriptor, const std::exception &error) {
  const auto *placed = dynamic_cast<const PlacedFailure *>(&error);
  std::string text = placed ? "placed " + std::to_string(placed->place()) : std::string();
  text += '\n';
  text += std::string(error.what()).substr(0, 4000);
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return;
    done += std::size_t(written);
  }
}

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
[[noreturn]] void runWorker(const WorkerCommand &command, int reportEnd, int readEnd,
                            int failureEnd) {
  // Until the body takes the signals over, a stop ends the worker at once,
  // as it would a process just started; one ignored from the start (nohup)
  // stays ignored, as it is in the parent.
  for (int signal : stopSignals)
    if (std::signal(signal, SIG_DFL) == SIG_IGN)
      std::signal(signal, SIG_IGN);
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
    sendFailure(failureEnd, error);
    std::fprintf(stderr, "%s\n", error.what());
    status = 1;
  }
  std::cout.flush();
  std::fflush(nullptr);
  // The parent's objects are the parent's to clean up: no destructor runs.
  ::_exit(status);
}

pid_t start(const WorkerCommand &command, const FrameReports &reports, int failureEnd) {
  // Output still buffered would otherwise be written by the worker too.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0)
    throw std::runtime_error(std::string("cannot start a worker: ") + std::strerror(errno));
  if (pid == 0)
    runWorker(command, reports.writeEnd(), reports.readEnd(), failureEnd);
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

struct Failure {
  std::optional<long long> place;
  std::string message;
};

// How the worker ended, as the run reports it: the message it sent, or
// failing that what it wrote on its standard error, or how it ended.
Failure failure(const WorkerCommand &command, int status, const std::string &sent) {
  Failure result;
  if (std::size_t lineEnd = sent.find('\n'); lineEnd != std::string::npos) {
    long long place = 0;
    if (std::sscanf(sent.c_str(), "placed %lld", &place) == 1)
      result.place = place;
    result.message = sent.substr(lineEnd + 1);
    return result;
  }
  std::ifstream in(command.errorPath);
  std::string message{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
    message.pop_back();
  if (!message.empty())
    result.message = message;
  else if (status >= 0 && WIFSIGNALED(status))
    result.message = "a worker ended on signal " + std::to_string(WTERMSIG(status));
  else
    result.message =
        "a worker failed with status " +
        std::to_string(status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : status);
  return result;
}

bool succeeded(int status) {
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void runWorkers(const std::vector<WorkerCommand> &commands, const InterruptGuard &interrupt,
                const std::function<void(int)> &onFrames) {
  FrameReports reports;
  FailureChannels failures(commands.size());
  RunningWorkers running;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    interrupt.check();
    running.add(start(commands[i], reports, failures.writeEnd(i)), i);
  }
  reports.closeWriteEnd();
  failures.closeWriteEnds();
  int framesDone = 0;
  std::optional<Failure> earliest;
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
    Failure failed =
        failure(commands[ended->command], ended->status, failures.received(ended->command));
    if (failed.place) {
      // The others end by themselves after the work they hold, which may
      // fail at an earlier place.
      if (!earliest || *failed.place < *earliest->place)
        earliest = std::move(failed);
      continue;
    }
    running.stopAll();
    // A worker ended by the same Ctrl-C as the run is no failure of its own.
    interrupt.check();
    throw std::runtime_error(failed.message);
  }
  if (earliest) {
    interrupt.check();
    throw std::runtime_error(earliest->message);
  }
}

int availableCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return CPU_COUNT(&allowed);
  return std::max(1, int(std::thread::hardware_concurrency()));
}

} // namespace simhost
