// What the page needs beyond the panel dump to draw the panels as the host
// does, and the modal dialog the plug-in waits on, described for the page.
#pragma once

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "panels/panel_model.h"

namespace simhost {

class Host;

// Adds to each panel of `dump` (dumpPanels' order) its shown size, whether
// it takes the mouse, each control's label width, text lines, list column
// widths and item choices, and the plug-in's drawing: its version always,
// its runs unless the page holds that version already.
void addPageDrawing(nlohmann::json &dump, Host &host, const std::set<std::string> &heldDrawings);

// The modal panel's title and fields as the page shows them.
nlohmann::json describeDialog(Host &host, const PanelRecord &panel);

// The most values of a shown envelope sent: more than a timeline has pixels.
constexpr long long maxEnvelopeSamples = 4000;

// The values sent of a shown envelope over its keys' own span.
constexpr int curveSamples = 201;

// The envelope the host's curve editor shows ("show envelope"), or null: its
// name, its keys by frame and by time, its value at every `step`-th frame of
// the scene from the first (1 unless the range is longer than
// maxEnvelopeSamples), and `curve`: curveSamples values evenly from its first
// key's time to its last's (null without keys).
nlohmann::json shownEnvelope(Host &host);

// The messages for the artist, newest first, with their kind.
nlohmann::json newestMessagesFirst(Host &host);

} // namespace simhost
