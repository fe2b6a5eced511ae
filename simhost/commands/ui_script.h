// The user-action script of `kova-host ui`: one action per line. Every line
// is read first, so a script with a mistyped line does nothing; then each
// action is performed through the user-action layer, and the first that
// cannot be done stops the run with a message naming the file and the line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "commands/script_action.h"

namespace simhost {

class ScriptError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct ScriptLine {
  int number = 0; // from 1
  ScriptAction action;
};

// The script's actions, blank lines and comments left out. Throws
// ScriptError with one "file:line: ..." line for each line that does not
// parse (the first 20 of them).
std::vector<ScriptLine> parseScript(const std::string &text, const std::string &file);

// Parses, then performs every action; `file` names the script in messages.
// Throws ScriptError "file:line: ..." at the first action that fails.
void runScript(const std::string &text, const std::string &file, UserActions &actions, Host &host);

} // namespace simhost
