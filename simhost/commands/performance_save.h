// What kova-host lipsync and capture share: the check that the saved scene
// overwrites none of the inputs, and the save itself.
#pragma once

#include <string>
#include <vector>

#include "commands/panel_session.h"
#include "commands/performance_command.h"

namespace simhost {

// Throws std::runtime_error when --save names an input.
void checkPerformanceOutput(const PerformanceCommandOptions &common, const SceneFile &scene,
                            std::vector<std::string> inputs);

// Writes the session's scene with the instances' blocks as they save them now.
void saveImportedScene(PanelSession &session, const std::string &path);

} // namespace simhost
