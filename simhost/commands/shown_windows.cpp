// The marked rows and open windows of an instance, read and shown again.
#include "commands/shown_windows.h"

#include <algorithm>

namespace simhost {

namespace {

constexpr const char *sheetTitlePrefix = "kovaSheet";

std::vector<int> markedRows(const ControlRecord &list) {
  std::vector<int> rows = list.selectedRows;
  if (rows.empty() && list.intValue >= 0)
    rows.push_back(list.intValue);
  // The current row last, so that clicking them in order leaves it current.
  auto current = std::find(rows.begin(), rows.end(), list.intValue);
  if (current != rows.end())
    std::rotate(current, current + 1, rows.end());
  return rows;
}

bool isSheet(const PanelRecord &panel, const PanelRecord &main) {
  return &panel != &main && panel.title.rfind(sheetTitlePrefix, 0) == 0;
}

// Runs one step of showing again; a row or a button that no longer exists
// (or cannot be used now) is left out.
template <typename Step> void leaveOutWhatIsGone(Step &&step) {
  try {
    step();
  } catch (const ActionError &) {
  }
}

} // namespace

ShownWindows readShownWindows(Host &host, const PanelRecord &main, UserActions &actions) {
  ShownWindows shown;
  for (const auto &control : main.controls)
    if (isListKind(control->kind) && !control->hidden) {
      std::vector<int> rows = markedRows(*control);
      if (!rows.empty())
        shown.marked.emplace_back(referenceTo(main, *control), std::move(rows));
    }
  for (PanelRecord *panel : host.panels().openPanels())
    shown.sheet = shown.sheet || isSheet(*panel, main);
  shown.envelope = host.panels().curveEditorEnvelope != nullptr;
  if (PanelRecord *focused = actions.focusedOrNull())
    shown.focused = focused->title;
  return shown;
}

void showAgain(const ShownWindows &shown, const PanelRecord &main, UserActions &actions) {
  actions.focus(main.title);
  for (const auto &marked : shown.marked)
    for (std::size_t i = 0; i < marked.second.size(); ++i)
      leaveOutWhatIsGone([&] {
        actions.hold(i == 0 ? 0 : IQ_CTRL);
        actions.clickRow(actions.find(marked.first), marked.second[i]);
      });
  actions.hold(0);
  if (shown.envelope)
    leaveOutWhatIsGone([&] { actions.press(actions.find(controlRef("show envelope"))); });
  if (shown.sheet)
    leaveOutWhatIsGone([&] { actions.press(actions.find(controlRef("kovaSheet"))); });
  leaveOutWhatIsGone([&] { actions.focus(shown.focused); });
}

} // namespace simhost
