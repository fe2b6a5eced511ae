// `kova-host lipsync`: a lip-sync track becomes the sequence of a scene's Kova.
#include "cli/subcommand.h"

#include <iostream>
#include <memory>

#include "commands/performance_command.h"

namespace simhost {

// Binds the lipsync command's arguments to the fields of one LipsyncCommand and leaves the work to
// a callback. When parsing has filled the fields, the callback copies in the plug-in path and
// content directory and hands the whole command to runLipsyncCommand.
void addLipsyncCommand(CLI::App &app, const CommandContext &context) {
  // The options keep references into this object, which lives on through the pointer copied into
  // the callback.
  auto line = std::make_shared<LipsyncCommand>();
  LipsyncCommand &lipsync = *line;
  CLI::App *command = app.add_subcommand(
      "lipsync", "key a lip-sync track (Rhubarb, Moho, Papagayo) into the sequence and save");
  PerformanceCommandOptions &common = lipsync.common;
  LipsyncImportOptions &import = lipsync.import;
  command->add_option("scene", common.scene, "a scene (.json or .lws)")->required();
  command
      ->add_option("track", import.trackPath,
                   "the track: Rhubarb TSV, JSON or XML, a Moho switch file or a Papagayo project")
      ->required();
  command->add_option("--object", common.objectName, "the object (default: the first with Kova)");
  command->add_option("--map", import.mapPath, "a JSON map of shapes to morphs");
  command->add_option("--fps", import.trackFps, "a Moho switch file's frames per second");
  // The defaults quoted in these help texts are not set here; an option that is not given leaves
  // its field at the value it was constructed with.
  command->add_option("--blend", import.blend, "transition length in frames (default 2)");
  command->add_option("--gain", import.gain, "scales every key's amount (default 1)");
  command->add_option("--start", import.startFrame,
                      "the frame of the track's start (default: the scene's first)");
  command->add_flag("--replace", import.replace, "replace the sequence instead of adding to it");
  command->add_option("--save", common.savePath, "the scene to write (.json or .lws)")->required();
  // An exception thrown in here leaves through app.parse(), so main() prints it and returns 1.
  command->callback([line, &context] {
    line->common.plugin = context.plugin;
    line->common.contentDir = context.contentDir;
    runLipsyncCommand(*line, std::cout, std::cerr);
  });
}

} // namespace simhost
