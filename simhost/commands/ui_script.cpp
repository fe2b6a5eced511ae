// The user-action script of `kova-host ui`: one action per line.
#include "commands/ui_script.h"

#include <sstream>

#include "panels/echoed_word.h"

namespace simhost {

namespace {

// Keeps the message readable for a file that is no script: with 25 bad lines, 20 are shown, then
// "5 more lines do not parse".
constexpr std::size_t errorsShown = 20;

std::string place(const std::string &file, int line) {
  return file + ":" + std::to_string(line) + ": ";
}

} // namespace

std::vector<ScriptLine> parseScript(const std::string &text, const std::string &file) {
  std::vector<ScriptLine> script;
  std::vector<std::string> errors;
  std::istringstream lines(text);
  std::string line;
  std::string error;
  // Blank lines and comments are counted too, so number matches the line an editor shows.
  for (int number = 1; std::getline(lines, line); ++number) {
    // No action with an empty error means a line to skip. error is not reset between lines here,
    // so this test rests on what parseScriptLine leaves in it.
    if (std::optional<ScriptAction> action = parseScriptLine(line, &error))
      script.push_back({number, std::move(*action)});
    else if (!error.empty())
      errors.push_back(place(file, number) + error);
  }
  if (errors.empty())
    return script;
  std::string message;
  for (std::size_t i = 0; i < errors.size() && i < errorsShown; ++i)
    message += (i ? "\n" : "") + errors[i];
  if (errors.size() > errorsShown)
    message += "\n" + file + ": " + std::to_string(errors.size() - errorsShown) +
               " more lines do not parse";
  throw ScriptError(message);
}

void runScript(const std::string &text, const std::string &file, UserActions &actions, Host &host) {
  for (const ScriptLine &line : parseScript(text, file)) {
    try {
      // Actions performed before a failing one are not undone. Only ActionError gains the file and
      // line; other exceptions pass through unchanged.
      perform(line.action, actions, host);
    } catch (const ActionError &e) {
      // The panels' own messages repeat names and texts of the line too.
      throw ScriptError(place(file, line.number) + echoed(e.what(), 1000));
    }
  }
}

} // namespace simhost
