// kova-host lipsync: a lip-sync track becomes the sequence of a scene's Kova.
#include "commands/performance_command.h"
#include "commands/performance_save.h"

namespace simhost {

void addLipsyncCommand(CLI::App &app, LipsyncCommand &lipsync) {
  CLI::App *command = app.add_subcommand(
      "lipsync", "key a lip-sync track (Rhubarb, Moho, Papagayo) into the sequence and save");
  PerformanceCommandOptions &common = lipsync.common;
  LipsyncImportOptions &import = lipsync.import;
  command->add_option("scene", common.scene, "a scene (.json or .lws)")->required();
  command
      ->add_option("track", import.trackPath,
                   "the track: Rhubarb TSV, JSON or XML, a Moho "
                   "switch file or a Papagayo project")
      ->required();
  command->add_option("--object", common.objectName, "the object (default: the first with Kova)");
  command->add_option("--map", import.mapPath, "a JSON map of shapes to morphs");
  command->add_option("--fps", import.trackFps, "a Moho switch file's frames per second");
  command->add_option("--blend", import.blend, "transition length in frames (default 2)");
  command->add_option("--gain", import.gain, "scales every key's amount (default 1)");
  command->add_option("--start", import.startFrame,
                      "the frame of the track's start (default: the scene's first)");
  command->add_flag("--replace", import.replace, "replace the sequence instead of adding to it");
  command->add_option("--save", common.savePath, "the scene to write (.json or .lws)")->required();
  lipsync.command = command;
}

void runLipsyncCommand(const LipsyncCommand &lipsync, std::ostream &out, std::ostream &log) {
  runImportCommand(
      lipsync.common, {lipsync.import.trackPath, lipsync.import.mapPath},
      [&](PanelSession &session) { return importLipsync(session, lipsync.import); }, out, log);
}

} // namespace simhost
