// A user action as the page sends it: a JSON object read into the same
// typed action as a script line, e.g.
//   {"do": "set", "control": "\"intensity\"", "value": 80, "held": ["ctrl"]}
// `control` is a control's `ref` from the dump. docs/page.md lists the forms.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/script_action.h"

namespace simhost {

// On failure answers nothing and `*error` names the field at fault.
std::optional<ScriptAction> parseJsonAction(const nlohmann::json &object, std::string *error);

} // namespace simhost
