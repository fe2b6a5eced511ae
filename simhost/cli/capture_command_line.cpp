// `kova-host capture`: a capture take's channels become keyed mixer slots.
#include "cli/subcommand.h"

#include <iostream>
#include <memory>

#include "commands/performance_command.h"

namespace simhost {

// Declares the capture command's arguments and binds each one to a field of a single
// CaptureCommand, which parsing then fills. The callback runs once the arguments are parsed, adds
// the plug-in path and content directory from the shared context, and starts the command.
void addCaptureCommand(CLI::App &app, const CommandContext &context) {
  // Shared because this function returns before parsing starts: the copy held by the callback
  // keeps the bound fields alive until then.
  auto line = std::make_shared<CaptureCommand>();
  CaptureCommand &capture = *line;
  CLI::App *command = app.add_subcommand(
      "capture", "key a face-capture take or glTF weights animation into mixer slots and save");
  PerformanceCommandOptions &common = capture.common;
  CaptureImportOptions &import = capture.import;
  command->add_option("scene", common.scene, "a scene (.json or .lws)")->required();
  command
      ->add_option("take", import.takePath,
                   "the take: a Live Link Face CSV or a glTF file with a weights animation")
      ->required();
  command->add_option("--object", common.objectName, "the object (default: the first with Kova)");
  command->add_option("--map", import.mapPath, "a JSON map of channels to morphs");
  command->add_option("--take-fps", import.takeFps,
                      "the frame rate of the CSV timecodes (default 60)");
  command->add_option("--start", import.startFrame,
                      "the frame of the take's start (default: the scene's first)");
  command->add_option("--tolerance", import.tolerance,
                      "how far the keyed curve may stray from a sample (default 0.005)");
  command->add_flag("--replace", import.replace, "replace the keyframes of existing slots");
  command->add_option("--save", common.savePath, "the scene to write (.json or .lws)")->required();
  // The context is captured by reference, so it must outlive the parse. Its paths are read here
  // and not at registration, when a --plugin or --content from the command line has not been
  // stored yet.
  command->callback([line, &context] {
    line->common.plugin = context.plugin;
    line->common.contentDir = context.contentDir;
    runCaptureCommand(*line, std::cout, std::cerr);
  });
}

} // namespace simhost
