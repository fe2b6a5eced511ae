// `kova-host ui`: opens the panel and replays a script of user actions, or only checks a script.
#include "cli/subcommand.h"

#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "commands/ui_command.h"

namespace simhost {
namespace {

// Turns the words after `ui` into either a check of a script or a full replay of it. CLI11 writes
// the parsed options into one shared UiLine, and the subcommand's callback hands that to
// uiFromLine, which takes the check path when a check file was given and calls runUi otherwise.
// The plug-in and content folder are copied from the context only there, since they are final once
// the whole line is parsed.
struct UiLine {
  UiOptions ui;
  std::string check;
};

void uiFromLine(UiLine &line, const CommandContext &context) {
  if (!line.check.empty()) {
    checkUiScript(line.check, std::cout);
    return;
  }
  // Not marked as required with CLI11, because --check FILE alone is a complete line.
  if (line.ui.input.empty() || line.ui.scriptPath.empty())
    throw std::runtime_error("ui needs a SCENE and --script FILE (or --check FILE alone)");
  line.ui.plugin = context.plugin;
  line.ui.contentDir = context.contentDir;
  runUi(line.ui);
}

} // namespace

void addUiCommand(CLI::App &app, const CommandContext &context) {
  auto line = std::make_shared<UiLine>();
  UiOptions &ui = line->ui;
  auto *command = app.add_subcommand("ui", "open the panel and replay a script of user actions");
  std::vector<CLI::Option *> runOptions = {
      command->add_option("scene", ui.input, "a scene (.json or .lws) or an object file"),
      command->add_option("--script", ui.scriptPath, "the user actions, one per line"),
      command->add_option("--object", ui.objectName,
                          "the object whose panel opens (default: the first)"),
      command->add_option("--save", ui.savePath, "write the scene back with the saved states"),
      command->add_option("--dump", ui.dumpPath, "write every open panel as JSON"),
      command->add_option("--png", ui.pngDirectory, "write a PNG of every open panel into DIR"),
      command->add_flag("--fresh", ui.fresh,
                        "start the object's Kova as newly applied, without its saved state")};
  auto *checkOption = command->add_option(
      "--check", line->check, "only read the script's lines and report those that do not parse");
  for (CLI::Option *option : runOptions)
    checkOption->excludes(option);
  // The callback's share of line keeps alive the fields the options write into after this function
  // returns; context is only referenced and must outlive the parse.
  command->callback([line, &context] { uiFromLine(*line, context); });
}

} // namespace simhost
