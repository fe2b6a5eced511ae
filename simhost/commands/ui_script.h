// The user-action script of `kova-host ui`: one action per line, replayed
// through the user-action layer. A line that cannot be done stops the run
// with a message naming the file and the line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "panels/user_actions.h"

namespace simhost {

class ScriptError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The longest script line read, in bytes (far beyond any real line).
constexpr std::size_t scriptLineLimit = 65536;

// One word of a script line; quoted words keep their spaces.
struct ScriptToken {
  std::string text;
  bool quoted = false;
};

// Splits a line into words: names and texts in double quotes (a backslash
// takes the next character as it is), `#` outside quotes starts a comment unless it begins a choice
// index such as #2. Throws ScriptError (without the place) on an unclosed
// quote.
std::vector<ScriptToken> tokenizeScriptLine(const std::string &line);

// Runs one line (blank or a comment does nothing). Throws
// std::runtime_error with the line's fault, without the place.
void runScriptLine(const std::string &line, UserActions &actions, Host &host);

// Runs every line of the script text; `file` names it in messages. Throws
// ScriptError "file:line: ..." at the first line that fails.
void runScript(const std::string &text, const std::string &file, UserActions &actions, Host &host);

} // namespace simhost
