// kova-host capture: a capture take's channels become keyed mixer slots.
#include "commands/performance_command.h"
#include "commands/performance_save.h"

namespace simhost {

void runCaptureCommand(const CaptureCommand &capture, std::ostream &out, std::ostream &log) {
  runImportCommand(
      capture.common, {capture.import.takePath, capture.import.mapPath},
      [&](PanelSession &session) { return importCapture(session, capture.import); }, out, log);
}

} // namespace simhost
