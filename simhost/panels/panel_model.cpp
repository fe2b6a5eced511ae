#include "panels/panel_model.h"

#include <algorithm>

namespace simhost {

PanelRecord *PanelModel::create(const std::string &title) {
  panels_.push_back(std::make_unique<PanelRecord>());
  panels_.back()->title = title;
  note("create " + title);
  return panels_.back().get();
}

void PanelModel::destroy(PanelRecord *panel) {
  auto it =
      std::find_if(panels_.begin(), panels_.end(), [&](const auto &p) { return p.get() == panel; });
  if (it == panels_.end())
    return;
  note("destroy " + panel->title);
  panels_.erase(it);
}

void PanelModel::userClose(PanelRecord *panel) {
  if (!isLive(panel) || !panel->open)
    return;
  panel->open = false;
  note("user close " + panel->title);
  if (panel->closeHook)
    panel->closeHook(reinterpret_cast<LWPanelID>(panel), panel->userData);
}

bool PanelModel::isLive(const PanelRecord *panel) const {
  return std::any_of(panels_.begin(), panels_.end(),
                     [&](const auto &p) { return p.get() == panel; });
}

} // namespace simhost
