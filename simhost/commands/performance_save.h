// What kova-host lipsync and capture share: opening the scene, the check
// that the saved scene overwrites none of the inputs, and the save.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "commands/panel_session.h"
#include "commands/performance_command.h"

namespace simhost {

// Opens the scene, checks --save against the inputs, runs the import on the
// session, writes the scene and then tells what was done (`out`) and the
// notices (`log`).
void runImportCommand(const PerformanceCommandOptions &common,
                      const std::vector<std::string> &inputs,
                      const std::function<ImportSummary(PanelSession &)> &import, std::ostream &out,
                      std::ostream &log);

} // namespace simhost
