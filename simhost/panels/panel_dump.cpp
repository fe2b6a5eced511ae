// Every open panel as the user sees it, as JSON: the interface that scripts, tests and front ends
// read.
#include "panels/panel_dump.h"

#include "panels/control_ref.h"
#include "panels/valid_utf8.h"

#include "host.h"
#include "services/handles.h"

namespace simhost {

namespace {

using nlohmann::json;

// Answers null both when no item is set and when the stored id no longer finds an item in the
// scene.
json itemValue(Host &host, const ControlRecord &control) {
  if (!control.pointerValue)
    return nullptr;
  Item *item = host.scene().find(fromItemId(static_cast<LWItemID>(control.pointerValue)));
  return item ? json(item->name) : json(nullptr);
}

// How a script or the page names the control; null for a hidden control
// that no reference reaches (a visible one of the same name takes it).
json referenceText(const PanelRecord &panel, const ControlRecord &control) {
  // referenceTo counts a hidden control among all controls, but a lookup tries the visible ones
  // first. If a hidden "A" stands before a visible "A", its ordinal 1 finds the visible one, so
  // the hidden control gets null. If it stands after, its ordinal 2 finds no visible control and
  // the search among all reaches it.
  ControlRef ref = referenceTo(panel, control);
  bool reached = nthControl(panel, ref, false) == &control ||
                 (!nthControl(panel, ref, false) && nthControl(panel, ref, true) == &control);
  return reached ? json(formatControlRef(ref)) : json(nullptr);
}

std::string messageText(const Message &message) {
  return message.line2.empty() ? message.line1 : message.line1 + " " + message.line2;
}

} // namespace

const char *stateName(ControlState state) {
  switch (state) {
  case ControlState::hidden:
    return "hidden";
  case ControlState::ghosted:
    return "ghosted";
  default:
    return "shown";
  }
}

// Compares against stateName, so the words are spelled in one place. A new state must be added to
// this list as well, or its word is not recognised.
std::optional<ControlState> controlStateNamed(std::string_view name) {
  for (ControlState state : {ControlState::shown, ControlState::hidden, ControlState::ghosted})
    if (name == stateName(state))
      return state;
  return std::nullopt;
}

json controlValue(Host &host, const ControlRecord &control) {
  switch (control.traits().value) {
  case ValueType::None:
    return nullptr;
  case ValueType::Text:
    return control.text;
  case ValueType::FloatVec:
    return json::array({control.floatVector[0], control.floatVector[1], control.floatVector[2]});
  case ValueType::IntVec:
    return json::array({control.intVector[0], control.intVector[1], control.intVector[2]});
  case ValueType::Item:
    return itemValue(host, control);
  case ValueType::Float:
    return control.floatValue;
  // Whole numbers, checks, choices, list rows and unknown kinds all land here. A choice is
  // therefore written as its index; its text is found through "items".
  default:
    return control.intValue;
  }
}

// The "items" and "table" keys exist just for the kinds that have them. Filling them can call the
// plug-in while the panel is open; on a closed panel the items are the stored ones and the table
// is empty.
json dumpControl(Host &host, const ControlRecord &control) {
  json out = {{"label", control.label},
              {"kind", control.kind},
              {"category", control.traits().category},
              {"x", control.x},
              {"y", control.y},
              {"w", control.w},
              {"h", control.h},
              {"state", stateName(control.state())},
              {"value", controlValue(host, control)}};
  if (isChoiceKind(control))
    out["items"] = choiceItems(control);
  if (isListKind(control)) {
    ListTable table = readListTable(control);
    out["table"] = {{"columns", table.columns}, {"rows", table.rows}};
    // Without clicked rows the key is left out, not written as an empty array.
    if (!control.selectedRows.empty())
      out["table"]["selected"] = control.selectedRows;
  }
  return out;
}

json dumpPanels(Host &host, const PanelRecord *focused) {
  json panels = json::array();
  for (PanelRecord *panel : host.panels().openPanels()) {
    json controls = json::array();
    for (const auto &control : panel->controls) {
      controls.push_back(dumpControl(host, *control));
      // dumpControl does not write "ref", so a caller that uses it directly gets an object without
      // one.
      controls.back()["ref"] = referenceText(*panel, *control);
    }
    // Focus is compared by address; a null `focused` marks no panel.
    panels.push_back({{"title", panel->title},
                      {"width", panel->width},
                      {"height", panel->height},
                      {"focused", panel == focused},
                      {"controls", std::move(controls)}});
  }
  json messages = json::array();
  for (const Message &message : host.messages().all())
    messages.push_back(messageText(message));
  json dump = {{"panels", std::move(panels)},
               {"messages", std::move(messages)},
               {"updates", host.totalInstanceUpdates()}};
  // Titles, labels and cells come from the plug-in in any encoding, and the JSON library by
  // default throws when it serialises invalid UTF-8. This runs last so that it covers all the text
  // gathered above.
  makeValidUtf8(dump);
  return dump;
}

} // namespace simhost
