#include "commands/worker_processes.h"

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

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  return status;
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
  std::vector<pid_t> running;
  try {
    for (const WorkerCommand &command : commands)
      running.push_back(start(program, command));
  } catch (...) {
    for (pid_t pid : running) {
      ::kill(pid, SIGTERM);
      waitFor(pid);
    }
    throw;
  }
  std::string message;
  for (std::size_t i = 0; i < running.size(); ++i) {
    int status = waitFor(running[i]);
    if (succeeded(status) || !message.empty())
      continue;
    message = failure(commands[i], status);
    for (std::size_t later = i + 1; later < running.size(); ++later)
      ::kill(running[later], SIGTERM);
  }
  if (!message.empty())
    throw std::runtime_error(message);
}

} // namespace simhost
