// What a choice or list control shows, read as the host reads it: through
// the plug-in's arrays and callbacks, and only while the panel is open (a
// closed panel's plug-in data may be gone).
#include "panels/panel_model.h"

#include <algorithm>

namespace simhost {

namespace {

// A plug-in's list is bounded so that a runaway count cannot exhaust memory.
constexpr int maxRows = 100000;
// Bounds the column search in readListTable, should a width callback never answer zero or less.
constexpr int maxColumns = 8;

std::string textOf(const char *text) {
  return text ? std::string(text) : std::string();
}

} // namespace

bool isChoiceKind(const ControlRecord &control) {
  return control.traits().value == ValueType::Choice;
}

bool isListKind(const ControlRecord &control) {
  return control.traits().value == ValueType::Row;
}

// Items in display order. A closed panel answers the items stored in the record, without calling
// the plug-in; an open one is read afresh on each call.
std::vector<std::string> choiceItems(const ControlRecord &control) {
  if (!control.panel || !control.panel->open)
    return control.items;
  const LWPanControlDesc &desc = control.desc;
  std::vector<std::string> items;
  // The array has no count: it ends at a null pointer, and a null array gives no items.
  if (desc.type == LWT_CHOICE) {
    for (const char *const *item = desc.choice.items; item && *item && items.size() < maxRows;
         ++item)
      items.emplace_back(*item);
  } else if (desc.type == LWT_POPUP && desc.popup.countFn && desc.popup.nameFn) {
    // A zero or negative count leaves the list empty. A null name becomes an empty item rather
    // than being dropped, so that positions still match the plug-in's indexes.
    int count = std::min(desc.popup.countFn(control.userData), maxRows);
    for (int i = 0; i < count; ++i)
      items.push_back(textOf(desc.popup.nameFn(control.userData, i)));
  } else if (desc.type == LWT_TEXT) {
    // A text descriptor has no item callback to ask, so the stored items serve for an open panel
    // too.
    return control.items;
  }
  return items;
}

ListTable readListTable(const ControlRecord &control) {
  ListTable table;
  if (!control.panel || !control.panel->open)
    return table;
  const LWPanControlDesc &desc = control.desc;
  void *data = control.userData;
  if (desc.type == LWT_MLIST && desc.multiList.nameFn) {
    const auto &list = desc.multiList;
    // The plug-in gives no column count; columns are asked for until a width is zero or less.
    // Widths 120, 60, 0 give two columns. Without a width callback there are no columns, and the
    // rows come out empty.
    for (int c = 0; c < maxColumns && list.colWidth; ++c) {
      int width = list.colWidth(data, c);
      if (width <= 0)
        break;
      table.widths.push_back(width);
      // Row -1 asks the name callback for the column's title.
      table.columns.push_back(textOf(list.nameFn(data, -1, c)));
    }
    int count = list.countFn ? std::min(list.countFn(data), maxRows) : 0;
    for (int r = 0; r < count; ++r) {
      std::vector<std::string> row;
      for (std::size_t c = 0; c < table.columns.size(); ++c)
        row.push_back(textOf(list.nameFn(data, r, int(c))));
      table.rows.push_back(std::move(row));
    }
  } else if (desc.type == LWT_POPUP && desc.listbox.nameFn) {
    // A plain list box has the same descriptor type as a pop-up, so the type alone cannot tell
    // them apart: call this only for a control that isListKind accepts. It gets one untitled
    // column.
    table.widths.push_back(desc.listbox.width);
    table.columns.push_back("");
    int count = desc.listbox.countFn ? std::min(desc.listbox.countFn(data), maxRows) : 0;
    for (int r = 0; r < count; ++r)
      table.rows.push_back({textOf(desc.listbox.nameFn(data, r))});
  }
  return table;
}

} // namespace simhost
