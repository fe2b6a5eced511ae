// Every open panel as the user sees it, as JSON: the interface that scripts,
// tests and front ends read.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "panels/panel_model.h"

namespace simhost {

class Host;

// {"panels": [...], "messages": [...], "updates": N}: panels in creation
// order, their controls in creation order.
nlohmann::json dumpPanels(Host &host, const PanelRecord *focused);

nlohmann::json dumpControl(Host &host, const ControlRecord &control);

// The value a control shows, as the dump writes it (null for none).
nlohmann::json controlValue(Host &host, const ControlRecord &control);

const char *stateName(ControlState state);
// The state a word names, as stateName writes it; none for another word.
std::optional<ControlState> controlStateNamed(std::string_view name);

} // namespace simhost
