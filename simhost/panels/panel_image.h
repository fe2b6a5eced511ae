// A picture of a panel as the user sees it: the visible controls drawn by
// kind (ghosted ones greyed), list tables with their cells, and the
// plug-in's own pixels on top.
#pragma once

#include <string>

#include "panels/panel_model.h"

namespace simhost {

class Host;

// Writes the panel as a PNG (under a temporary name, renamed when complete).
void writePanelPng(const std::string &path, Host &host, const PanelRecord &panel);

// Frees the font caches that drawing text fills (cairo's and fontconfig's);
// call once no more panel is drawn, so that leak checkers see a clean exit.
void releasePanelFonts();

} // namespace simhost
