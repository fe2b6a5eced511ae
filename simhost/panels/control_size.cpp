// The size a control takes on the panel, by how its kind looks.
#include "panels/control_size.h"

#include <algorithm>

#include "panels/panel_model.h"

namespace simhost {

namespace {

constexpr int rowHeight = 20;
constexpr int listRowHeight = 15;

// Reads just the descriptor member that desc.type names. A type without a case here gives 0, which
// orDefault later takes as "no width given".
int descWidth(const LWPanControlDesc &desc) {
  switch (desc.type) {
  case LWT_STRING:
    return desc.string.width;
  case LWT_RANGE:
    return desc.range.width;
  case LWT_AREA:
    return desc.area.width;
  case LWT_LWITEM:
    return desc.lwitem.width;
  case LWT_POPUP:
    return desc.popup.width;
  case LWT_MLIST:
    return desc.multiList.width;
  default:
    return 0;
  }
}

// Each item takes 5 per byte plus 12 of padding: "On" and "Off" give 22 + 27 = 49. drawChoiceRow
// starts from the same sum, so keep the two in step.
int choiceWidth(const LWPanControlDesc &desc) {
  int width = 0;
  if (desc.type == LWT_CHOICE)
    for (const char *const *item = desc.choice.items; item && *item; ++item)
      width += panelTextWidth(*item) + 12;
  return width;
}

// Zero and negative sizes both count as not given.
int orDefault(int value, int fallback) {
  return value > 0 ? value : fallback;
}

} // namespace

ControlSize controlSize(Look look, const LWPanControlDesc &desc, const std::string &label,
                        int labelWidth, int textLines) {
  int width = descWidth(desc);
  int labelText = panelTextWidth(label) + 12;
  switch (look) {
  case Look::Button:
    return {orDefault(width, labelText), rowHeight};
  case Look::Check:
    return {labelText + 16, 18};
  case Look::MenuButton:
    return {orDefault(width, std::max(labelText + 10, 90)), rowHeight};
  case Look::Popup:
    return {labelWidth + orDefault(width, 120), rowHeight};
  case Look::ChoiceRow:
    return {labelWidth + choiceWidth(desc), rowHeight};
  case Look::List: {
    int rows = desc.type == LWT_MLIST ? desc.multiList.visItems : desc.listbox.visItems;
    // One row is added for the headings: with no count given, (8 + 1) * 15 + 4 = 139. drawList
    // undoes this sum to find how many rows fit, so change both together.
    return {orDefault(width, 200), (orDefault(rows, 8) + 1) * listRowHeight + 4};
  }
  case Look::Border:
    return {orDefault(width, 100), std::max(desc.type == LWT_AREA ? desc.area.height : 0, 4)};
  case Look::Canvas:
    return {orDefault(width, 100), orDefault(desc.area.height, 100)};
  case Look::Text:
    // Empty text still takes the height of one line.
    return {200, std::max(textLines, 1) * panelLineHeight};
  case Look::Edit:
    // The width here counts characters, at 6 pixels each: the default 15 gives 15 * 6 + 8 = 98
    // after the label.
    return {labelWidth + orDefault(width, 15) * 6 + 8, rowHeight};
  case Look::Number:
    return {labelWidth + 60, rowHeight};
  case Look::Vector:
    return {labelWidth + 3 * 50, rowHeight};
  case Look::MiniSlider:
    return {labelWidth + orDefault(width, 50) + 14, rowHeight};
  case Look::Slider:
    // The extra 40 is the number box that drawSlider puts before the track.
    return {labelWidth + orDefault(width, 100) + 40, rowHeight};
  case Look::Field:
    break;
  }
  return {labelWidth + orDefault(width, 100), rowHeight};
}

} // namespace simhost
