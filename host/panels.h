// The only caller of the host's panel functions for panels themselves (controls go through
// panel/panel_controls.h). Without the table every call does nothing and answers null or 0; so
// does a call on a null panel.
#pragma once

#include "host/host_services.h"

namespace panels {

bool available();
// The table, for what reads the panel's state itself (the held keys); null without it.
const LWPanelFuncs *table();

// A panel that holds controls; a bare one (a "please wait" notice) has none.
LWPanelID create(const char *title);
LWPanelID createBare(const char *title);
// The host's answer: for a blocking panel, 1 when the user pressed OK.
int open(LWPanelID panel, int flags);
void redraw(LWPanelID panel);
void close(LWPanelID panel);
void destroy(LWPanelID panel);
// Ints go by address, user data and hooks as the pointer itself.
void setValue(LWPanelID panel, pTag tag, int number);
void setPointer(LWPanelID panel, pTag tag, void *pointer);
LWControl *addControl(LWPanelID panel, const char *kind, LWPanControlDesc *desc, const char *label);
// The drawing functions, or null when the host gave none.
DrawFuncs *drawFuncs();

} // namespace panels
