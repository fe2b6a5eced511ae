// kova-host lipsync: a lip-sync track becomes the sequence of a scene's Kova.
#include "commands/performance_command.h"
#include "commands/performance_save.h"

namespace simhost {

void runLipsyncCommand(const LipsyncCommand &lipsync, std::ostream &out, std::ostream &log) {
  runImportCommand(
      lipsync.common, {lipsync.import.trackPath, lipsync.import.mapPath},
      [&](PanelSession &session) { return importLipsync(session, lipsync.import); }, out, log);
}

} // namespace simhost
