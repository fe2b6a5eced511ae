// The page's "Import…": a lip-sync track or a capture take from the scene's
// folder brought into the instance, as kova-host lipsync and capture do.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "commands/panel_session.h"

namespace simhost {

// {"files": [...]}: the files of the scene's folder that may hold a track,
// a take or a map, by plain name.
nlohmann::json performanceFiles(const std::string &sceneInput);

// Runs the import the body asks for: {"kind": "lipsync" | "capture", "file":
// NAME, "map": NAME, and the commands' options by name ("fps", "blend",
// "gain", "start", "takeFps", "tolerance", "replace")}; files are plain names
// in the scene's folder. Notices and the summary go to the host's messages.
// Throws std::invalid_argument for a malformed body, else what the import
// throws; the instance is left unchanged then.
void importFromPage(PanelSession &session, const nlohmann::json &body,
                    const std::string &sceneInput);

} // namespace simhost
