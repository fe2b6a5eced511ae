#include "commands/worker_processes.h"

#include "commands/interruption.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char **environ;

namespace simhost {
namespace {

class SpawnActions {
public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions &) = delete;
  SpawnActions &operator=(const SpawnActions &) = delete;

  void redirect(int descriptor, const std::string &path) {
    posix_spawn_file_actions_addopen(&actions_, descriptor, path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  const posix_spawn_file_actions_t *get() const { return &actions_; }

private:
  posix_spawn_file_actions_t actions_;
};

pid_t start(const std::string &program, const WorkerCommand &command) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char *> pointers;
  for (std::string &argument : argv)
    pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  SpawnActions actions;
  actions.redirect(STDOUT_FILENO, command.outputPath);
  actions.redirect(STDERR_FILENO, command.errorPath);
  pid_t pid = 0;
  int error = posix_spawn(&pid, program.c_str(), actions.get(), nullptr, pointers.data(), environ);
  if (error != 0)
    throw std::runtime_error(program + ": cannot start a worker: " + std::strerror(error));
  return pid;
}

volatile std::sig_atomic_t interrupted = 0;

void noteInterrupt(int signal) {
  interrupted = signal;
}

// While the workers run, Ctrl-C or a termination request stops them and
// unwinds the run, so that its scratch files are removed.
class InterruptWatch {
public:
  InterruptWatch() {
    interrupted = 0;
    struct sigaction action = {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previousInt_);
    ::sigaction(SIGTERM, &action, &previousTerm_);
  }
  ~InterruptWatch() {
    ::sigaction(SIGINT, &previousInt_, nullptr);
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
  }
  InterruptWatch(const InterruptWatch &) = delete;
  InterruptWatch &operator=(const InterruptWatch &) = delete;

private:
  struct sigaction previousInt_ = {};
  struct sigaction previousTerm_ = {};
};

// The process's status; -1 when waiting failed or was interrupted.
int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR || interrupted)
      return -1;
  return status;
}

void stopAll(const std::vector<pid_t> &pids) {
  for (pid_t pid : pids)
    ::kill(pid, SIGTERM);
  for (pid_t pid : pids) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

std::string lastLine(const std::string &path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty())
      last = line;
  return last;
}

// The worker's own message without the program's prefix, so that the run
// reports it as its own.
std::string failure(const WorkerCommand &command, int status) {
  std::string message = lastLine(command.errorPath);
  const std::string prefix = "kova-host: ";
  if (message.compare(0, prefix.size(), prefix) == 0)
    message.erase(0, prefix.size());
  if (!message.empty())
    return message;
  if (WIFSIGNALED(status))
    return "a worker ended on signal " + std::to_string(WTERMSIG(status));
  return "a worker failed with status " +
         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : status);
}

bool succeeded(int status) {
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void runWorkers(const std::string &program, const std::vector<WorkerCommand> &commands) {
  InterruptWatch watch;
  std::vector<pid_t> running;
  try {
    for (const WorkerCommand &command : commands)
      running.push_back(start(program, command));
  } catch (...) {
    stopAll(running);
    throw;
  }
  for (std::size_t i = 0; i < running.size(); ++i) {
    int status = waitFor(running[i]);
    if (interrupted) {
      stopAll({running.begin() + std::ptrdiff_t(i), running.end()});
      throw Interrupted(int(interrupted));
    }
    if (succeeded(status))
      continue;
    stopAll({running.begin() + std::ptrdiff_t(i) + 1, running.end()});
    throw std::runtime_error(failure(commands[i], status));
  }
}

} // namespace simhost
