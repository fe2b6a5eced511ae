// A headless model of the host's panels: panels, their controls and what was done to them.
#include "panels/panel_model.h"

#include <algorithm>

namespace simhost {

namespace {

// Kinds whose label is drawn on the control itself (or, for lists, not at
// all: their headings say what they hold), not in front of it.
bool labelInside(Look look) {
  return look == Look::Button || look == Look::Check || look == Look::MenuButton ||
         look == Look::List;
}

} // namespace

// Hidden wins over ghosted, so a control that is both reports hidden.
ControlState ControlRecord::state() const {
  if (hidden)
    return ControlState::hidden;
  return ghosted ? ControlState::ghosted : ControlState::shown;
}

int ControlRecord::labelWidth() const {
  return labelInside(traits().look) || label.empty() ? 0 : panelTextWidth(label);
}

PanelSize shownPanelSize(const PanelRecord &panel) {
  // The margin a host leaves right of and below the last control.
  constexpr int margin = 4;
  PanelSize size{panel.width, panel.height};
  for (const auto &control : panel.controls)
    if (!control->hidden) {
      // Grows and never shrinks: a panel 100 wide with a control at x 60 and w 80 becomes 144
      // wide.
      size.width = std::max(size.width, control->x + control->w + margin);
      size.height = std::max(size.height, control->y + control->h + margin);
    }
  return size;
}

int panelTextWidth(const std::string &text) {
  // Counts bytes at 5 pixels each, so "common" gives 30 and a character of several bytes counts
  // several times.
  return int(text.size()) * 5;
}

PanelRecord *PanelModel::create(const std::string &title) {
  panels_.push_back(std::make_unique<PanelRecord>());
  panels_.back()->title = title;
  note("create " + title);
  return panels_.back().get();
}

// The oldest half goes once the history holds twice its bound, so each line costs a constant.
void PanelModel::note(const std::string &line) {
  if (history_.size() >= 2 * kHistoryLines)
    history_.erase(history_.begin(), history_.begin() + std::ptrdiff_t(kHistoryLines));
  history_.push_back(line);
}

void PanelModel::destroy(PanelRecord *panel) {
  auto it =
      std::find_if(panels_.begin(), panels_.end(), [&](const auto &p) { return p.get() == panel; });
  if (it == panels_.end())
    return;
  // The title must be read before the erase, which frees the panel and its controls.
  note("destroy " + panel->title);
  panels_.erase(it);
}

void PanelModel::userClose(PanelRecord *panel) {
  if (!isLive(panel) || !panel->open)
    return;
  // Cleared before the callback runs, so a second close from inside it returns early. The panel
  // isn't touched after the callback.
  panel->open = false;
  note("user close " + panel->title);
  if (panel->closeHook)
    panel->closeHook(reinterpret_cast<LWPanelID>(panel), panel->userData);
}

// Compares addresses without reading through the pointer, so a pointer to a destroyed panel may be
// asked about.
bool PanelModel::isLive(const PanelRecord *panel) const {
  return std::any_of(panels_.begin(), panels_.end(),
                     [&](const auto &p) { return p.get() == panel; });
}

std::vector<PanelRecord *> PanelModel::openPanels() const {
  std::vector<PanelRecord *> result;
  for (const auto &panel : panels_)
    if (panel->open)
      result.push_back(panel.get());
  return result;
}

PanelRecord *PanelModel::newestOpen() const {
  PanelRecord *newest = nullptr;
  for (const auto &panel : panels_)
    if (panel->open && (!newest || panel->openOrder > newest->openOrder))
      newest = panel.get();
  return newest;
}

// Queued answers go first; the answerer is asked only when the queue is empty.
ModalAnswer PanelModel::answerFor(const PanelRecord &panel) {
  if (answers_.empty() && answerer_)
    return answerer_(panel);
  return takeAnswer();
}

ModalAnswer PanelModel::takeAnswer() {
  if (answers_.empty())
    return {};
  ModalAnswer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

} // namespace simhost
