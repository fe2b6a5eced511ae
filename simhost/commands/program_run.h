// Running another program by its words, with no shell in between, and
// collecting what it prints: for the scheduler's client commands.
#pragma once

#include <string>
#include <vector>

namespace simhost {

struct ProgramResult {
  bool started = false; // false: not found on PATH, or not runnable
  int status = -1;      // the exit status; -1 when it ended by a signal
  std::string out;
  std::string err;
};

// Runs words[0], looked up on PATH, with the rest as its arguments and
// standard input from /dev/null; waits for it to end.
ProgramResult runProgram(const std::vector<std::string> &words);

} // namespace simhost
