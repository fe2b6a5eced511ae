// Runs kova-host as a user does and collects what it prints.
#pragma once

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "test_paths.h"

struct HostRun {
  int status;
  std::string out;
};

// Runs a command line through /bin/sh; standard error joins the output.
inline HostRun shellCommand(const std::string &command) {
  FILE *pipe = popen((command + " 2>&1").c_str(), "r");
  HostRun run{-1, ""};
  if (!pipe)
    return run;
  std::array<char, 4096> buffer{};
  std::size_t read;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.out.append(buffer.data(), read);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Standard error joins the output. With a time limit (seconds), a run that
// would hang is killed and shows as status 137.
inline HostRun kovaHost(const std::string &arguments, int timeLimit = 0) {
  // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on a
  // chain of std::string operator+ that starts with a literal.
  std::string command = timeLimit > 0 ? "timeout -s KILL " + std::to_string(timeLimit) + " " : "";
  command += "'";
  command += testing_paths::hostPath();
  command += "' ";
  command += arguments;
  return shellCommand(command);
}

inline std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    result.push_back(line);
  return result;
}
