// The page's "Export glTF": the instance's mix over the scene's range,
// written as kova-host run --gltf writes it, into the scene's folder.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "commands/panel_session.h"
#include "serve/http_exchange.h"

namespace simhost {

// Runs the export the body asks for: {"name": "NAME.glb" | "NAME.gltf",
// "bake": true | false}, a plain name in the scene's folder. Answers
// {"exported": PATH, "summary": TEXT}; 400 for a malformed body or name,
// 409 {"error", "reasons": [...], "bake": true} for a mix that depends on the
// point without the bake, 409 for what else refuses the export. A refusal
// writes nothing. The instance is evaluated at the session's frame again
// after it, as the page left it.
HttpResponse exportFromPage(PanelSession &session, const nlohmann::json &body,
                            const std::string &sceneInput);

} // namespace simhost
