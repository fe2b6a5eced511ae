// What the artist sees of an instance beside its block: the rows marked in
// the main panel's lists, whether the sheet and the curve of "show
// envelope" are shown, and which panel has focus. A block loaded back (an
// undo) goes to a new instance whose panel opens bare; this is read before
// and shown again after, where the rows and buttons still exist.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "panels/control_ref.h"
#include "panels/panel_model.h"
#include "panels/user_actions.h"

namespace simhost {

struct ShownWindows {
  // Per list, its marked rows; the row clicked last (the current one) last.
  std::vector<std::pair<ControlRef, std::vector<int>>> marked;
  bool sheet = false;
  bool envelope = false;
  std::string focused;
};

ShownWindows readShownWindows(Host &host, const PanelRecord &main, UserActions &actions);

// Clicks the rows again (the first alone, the others with Ctrl), opens the
// sheet and the curve again and gives focus back, on the main panel as it
// now is; what no longer exists is left out.
void showAgain(const ShownWindows &shown, const PanelRecord &main, UserActions &actions);

} // namespace simhost
