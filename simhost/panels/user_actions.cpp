// What a person does with the host's panels, done to the live panel model.
#include "panels/user_actions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "host.h"
#include "panels/finite_number.h"
#include "services/handles.h"

namespace simhost {

namespace {

// Turns the acts of a person at the keyboard and mouse into changes of the panel model and calls
// of the plug-in's callbacks. A setter first refuses a hidden or ghosted control, then one of the
// wrong kind, then stores the value and hands the control to fire(), which runs its event. The
// kind tests rest on the control's traits, so a new kind is described there and not here. Keys,
// mouse and tab changes go to the panel focusedOrNull() picks, and the held qualifiers are shared
// by the actions. Errors a callback leaves in the model are thrown by reportDeferred() once the
// callback has returned.
ValueType valueOf(const ControlRecord &control) {
  return control.traits().value;
}

bool isNumberKind(const ControlRecord &control) {
  ValueType value = valueOf(control);
  return value == ValueType::Int || value == ValueType::Bool || value == ValueType::Float;
}

bool isTextKind(const ControlRecord &control) {
  return valueOf(control) == ValueType::Text;
}

bool isVectorKind(const ControlRecord &control) {
  return valueOf(control) == ValueType::IntVec || valueOf(control) == ValueType::FloatVec;
}

// Builds the error without throwing it; the caller writes the throw, and passes the end of the
// sentence, such as "a finite number".
ActionError wrongKind(const ControlRecord &control, const std::string &wanted) {
  return ActionError("control \"" + controlName(control) + "\" (" + control.kind + ") takes " +
                     wanted);
}

// Drops the fraction and then clamps, because converting a double outside int's range is
// undefined: -2.7 gives -2 and 3000000000 gives 2147483647.
int clampToInt(double value) {
  return int(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// Scene items that an item control lists. The host's item types count from
// 0 (objects), the scene's kinds from 1.
std::vector<Item *> pickableItems(const Host &host, const ControlRecord &control) {
  // A control without an item descriptor, or with a type outside objects to bones, falls through
  // to the whole scene. The pointers belong to the scene. The order matters: itemChoices() shows
  // it and setItem() stores an index into it.
  int itemType = control.desc.type == LWT_LWITEM ? control.desc.lwitem.itemType : LWI_ANY;
  if (itemType >= LWI_OBJECT && itemType <= LWI_BONE) {
    std::vector<Item *> items;
    for (const auto &item : host.scene().items(ItemKind(itemType - LWI_OBJECT + 1)))
      items.push_back(item.get());
    return items;
  }
  return host.scene().allItems();
}

// Keeps the float and int values in step, whichever the plug-in reads. Typing 2.7 stores 2.7 and 2
// in a Float control, but 2.0 and 2 in an Int one.
void storeNumber(ControlRecord &control, double value) {
  // Bounded sliders cannot be dragged past their ends.
  if (control.traits().bounded && control.desc.type == LWT_RANGE)
    value = std::clamp(value, double(control.desc.range.min), double(control.desc.range.max));
  // Done before the truncation below, so that 0.3 turns a Bool on and does not become 0.
  if (valueOf(control) == ValueType::Bool)
    value = value != 0.0 ? 1.0 : 0.0;
  control.floatValue = valueOf(control) == ValueType::Float ? value : std::trunc(value);
  control.intValue = clampToInt(value);
}

// As a list marks rows under the mouse: a plain click marks the row alone,
// Ctrl toggles it, Shift marks the span from the last clicked row.
void markRows(ControlRecord &list, int row, int held) {
  // When no row is marked yet, the list's current value counts as marked: with value 2, a Ctrl
  // click on row 5 marks 2 and 5. Ctrl is tested first, so it wins when Shift is held too.
  std::vector<int> &rows = list.selectedRows;
  if (rows.empty() && list.intValue >= 0)
    rows.push_back(list.intValue);
  if (held & IQ_CTRL) {
    auto it = std::find(rows.begin(), rows.end(), row);
    if (it == rows.end())
      rows.push_back(row);
    else
      rows.erase(it);
  } else if (held & IQ_SHIFT) {
    rows.clear();
    // The span runs either way from the last clicked row: with 5 clicked last, Shift on row 2
    // marks 2, 3, 4 and 5.
    for (int r = std::min(row, list.intValue); r <= std::max(row, list.intValue); ++r)
      rows.push_back(r);
  } else {
    rows = {row};
  }
  // Ctrl clicks append in the order they were made, so the rows are sorted again to stay
  // ascending.
  std::sort(rows.begin(), rows.end());
}

} // namespace

bool isItemKind(const ControlRecord &control) {
  return control.traits().value == ValueType::Item;
}

std::vector<std::string> itemChoices(const Host &host, const ControlRecord &control) {
  std::vector<std::string> names;
  for (const Item *item : pickableItems(host, control))
    names.push_back(item->name);
  return names;
}

std::string controlName(const ControlRecord &control) {
  return control.label.empty() ? "kind:" + control.kind : control.label;
}

// Tries text, number and choice in that order and throws for other kinds. It does not look at
// hidden or ghosted; setChoice() checks that before it comes here and fires the event afterwards.
void fillControl(ControlRecord &control, const std::string &text) {
  double number = 0.0;
  if (isTextKind(control)) {
    control.text = text;
  } else if (isNumberKind(control)) {
    if (!parseFiniteNumber(text, number))
      throw wrongKind(control, "a number, not \"" + text + "\"");
    storeNumber(control, number);
  } else if (isChoiceKind(control)) {
    // The match is exact, and the first of several equal items wins. In a list of A, B, C the text
    // "B" stores index 1.
    auto items = choiceItems(control);
    auto it = std::find(items.begin(), items.end(), text);
    if (it == items.end())
      throw ActionError("control \"" + controlName(control) + "\" has no item \"" + text + "\"");
    control.intValue = int(it - items.begin());
  } else {
    throw wrongKind(control, "no typed value");
  }
}

UserActions::UserActions(Host &host, FrameHook frame) : host_(host), frame_(std::move(frame)) {}

PanelRecord *UserActions::focusedOrNull() {
  PanelModel &model = host_.panels();
  PanelRecord *newest = model.newestOpen();
  if (!newest)
    return nullptr;
  // The order of the tests matters: focus_ may point at a panel already destroyed, so isLive()
  // must pass before its open flag is read.
  bool focusGone = !focus_ || !model.isLive(focus_) || !focus_->open;
  // focusSeen_ is the open order of the newest panel when the focus was last settled. With panels
  // opened as 1 and 2, focus() on the first stores 2 and the focus stays there; a panel opened as
  // 3 then takes it.
  if (focusGone || newest->openOrder > focusSeen_) {
    focus_ = newest;
    focusSeen_ = newest->openOrder;
  }
  return focus_;
}

PanelRecord &UserActions::focused() {
  PanelRecord *panel = focusedOrNull();
  if (!panel)
    throw ActionError("no panel is open");
  return *panel;
}

void UserActions::focus(const std::string &title) {
  for (PanelRecord *panel : host_.panels().openPanels())
    if (panel->title == title) {
      focus_ = panel;
      // Stores the newest panel's order, not this one's; otherwise a newer panel already open
      // would take the focus back at the next call.
      focusSeen_ = host_.panels().newestOpen()->openOrder;
      return;
    }
  throw ActionError("no open panel \"" + title + "\"");
}

ControlRecord &UserActions::find(const ControlRef &ref, FindIn where) {
  PanelRecord &panel = focused();
  if (ControlRecord *visible = nthControl(panel, ref, false))
    return *visible;
  // Searched again with hidden controls included even when only visible ones are wanted, so that
  // the error can tell a hidden control from one that does not exist.
  ControlRecord *any = nthControl(panel, ref, true);
  if (any && where == FindIn::anyState)
    return *any;
  std::string named = formatControlRef(ref);
  if (any)
    throw ActionError("control " + named + " is hidden in panel \"" + panel.title + "\"");
  throw ActionError("no control " + named + " in panel \"" + panel.title + "\"");
}

void UserActions::requireUsable(const ControlRecord &control) const {
  if (control.hidden)
    throw ActionError("control \"" + controlName(control) + "\" is hidden");
  if (control.ghosted)
    throw ActionError("control \"" + controlName(control) + "\" is ghosted");
}

// The event runs with the qualifier keys held on every open panel, as the
// keyboard is shared.
void UserActions::fire(ControlRecord &control) {
  PanelModel &model = host_.panels();
  for (PanelRecord *panel : model.openPanels())
    panel->qualifiers = held_;
  // The value is already stored when the event runs, so the callback can read it. Nothing here
  // touches the control afterwards, since the callback may close its panel.
  if (control.event && control.panel && control.panel->open)
    control.event(static_cast<LWControl *>(&control), control.userData);
  reportDeferred();
}

void UserActions::reportDeferred() {
  // Taking the error also clears it, so it is reported once and not again by the next action.
  std::string error = host_.panels().takeDeferredError();
  if (!error.empty())
    throw ActionError(error);
}

void UserActions::setNumber(ControlRecord &control, double value) {
  requireUsable(control);
  if (!isNumberKind(control))
    throw wrongKind(control, isChoiceKind(control) ? "an item, \"text\" or #index" : "no number");
  if (!std::isfinite(value))
    throw wrongKind(control, "a finite number");
  storeNumber(control, value);
  fire(control);
}

void UserActions::setText(ControlRecord &control, const std::string &text) {
  requireUsable(control);
  // Choices and items have setters of their own, which fire the event themselves; returning here
  // keeps it from firing twice.
  if (isChoiceKind(control))
    return setChoice(control, text);
  if (isItemKind(control))
    return setItem(control, text);
  if (!isTextKind(control))
    throw wrongKind(control, isNumberKind(control) ? "a number" : "no text");
  control.text = text;
  fire(control);
}

void UserActions::setVector(ControlRecord &control, const std::array<double, 3> &value) {
  requireUsable(control);
  if (!isVectorKind(control))
    throw wrongKind(control, "no vector");
  for (std::size_t i = 0; i < 3; ++i) {
    if (!std::isfinite(value[i]))
      throw wrongKind(control, "finite numbers");
    // Both forms are filled whichever vector kind it is: 1.9 is stored as 1.9 and 1.
    control.floatVector[i] = value[i];
    control.intVector[i] = clampToInt(value[i]);
  }
  fire(control);
}

void UserActions::setChoice(ControlRecord &control, const std::string &itemText) {
  requireUsable(control);
  if (!isChoiceKind(control))
    throw wrongKind(control, "no item of a choice");
  fillControl(control, itemText);
  fire(control);
}

void UserActions::setChoiceIndex(ControlRecord &control, int index) {
  requireUsable(control);
  if (!isChoiceKind(control))
    throw wrongKind(control, "no item of a choice");
  // Counted at the moment of the click, as the plug-in may have changed the items since the panel
  // opened. With 3 items, the indexes 0 to 2 pass.
  int count = int(choiceItems(control).size());
  if (index < 0 || index >= count)
    throw ActionError("control \"" + controlName(control) + "\" has no item #" +
                      std::to_string(index) + " (it has " + std::to_string(count) + ")");
  control.intValue = index;
  fire(control);
}

void UserActions::setItem(ControlRecord &control, const std::string &itemName) {
  requireUsable(control);
  if (!isItemKind(control))
    throw wrongKind(control, "no item name");
  auto items = pickableItems(host_, control);
  // The first item of that name is taken when several share it. Its id, its place in the list and
  // its name are stored together and must agree.
  auto it = std::find_if(items.begin(), items.end(),
                         [&](const Item *item) { return item->name == itemName; });
  if (it == items.end())
    throw ActionError("control \"" + controlName(control) + "\" lists no item \"" + itemName +
                      "\"");
  control.pointerValue = toItemId(host_.scene().idOf(**it));
  control.intValue = int(it - items.begin());
  control.text = itemName;
  fire(control);
}

void UserActions::press(ControlRecord &control) {
  requireUsable(control);
  ButtonAction button = control.traits().button;
  if (button == ButtonAction::None)
    throw wrongKind(control, "no press (it is not a button)");
  // Only a toggle changes its value, and any nonzero value goes to 0. Other buttons, drag buttons
  // included, just fire.
  if (button == ButtonAction::Toggle)
    control.intValue = control.intValue ? 0 : 1;
  fire(control);
}

void UserActions::drag(ControlRecord &control, int distance) {
  requireUsable(control);
  if (control.traits().button != ButtonAction::Drag)
    throw wrongKind(control, "no drag (it is not a drag button)");
  control.intValue = distance;
  control.floatValue = distance;
  fire(control);
}

void UserActions::clickRow(ControlRecord &control, int row) {
  requireUsable(control);
  if (!isListKind(control))
    throw wrongKind(control, "no row (it is not a list)");
  int rows = int(readListTable(control).rows.size());
  if (row < 0 || row >= rows)
    throw ActionError("control \"" + controlName(control) + "\" has no row " + std::to_string(row) +
                      " (it has " + std::to_string(rows) + ")");
  // Must come before the new value is stored, because markRows() uses the old one as the start of
  // a Shift span.
  markRows(control, row, held_);
  control.intValue = row;
  fire(control);
}

void UserActions::switchTab(const std::string &name) {
  PanelRecord &panel = focused();
  // The first visible tab row is used; setChoice() then throws if it has no tab of that name.
  for (const auto &control : panel.controls)
    if (control->kindId == ControlKind::TabChoiceControl && !control->hidden)
      return setChoice(*control, name);
  throw ActionError("panel \"" + panel.title + "\" has no tab row");
}

void UserActions::key(int code) {
  PanelRecord &panel = focused();
  panel.qualifiers = held_;
  if (panel.keyHook)
    panel.keyHook(reinterpret_cast<LWPanelID>(&panel), panel.userData, LWDualKey(code));
  reportDeferred();
}

void UserActions::mouse(MouseAction action, int x, int y, bool rightButton) {
  PanelRecord &panel = focused();
  // The button is remembered from press to release, so moves in between report it as held.
  // rightButton counts only for a press.
  if (action == MouseAction::press)
    buttons_ = (rightButton ? MOUSE_RIGHT : MOUSE_LEFT) | MOUSE_DOWN;
  int qualifiers = held_ | buttons_;
  // A release still names the button that was pressed, but without the down flag; only then is it
  // forgotten.
  if (action == MouseAction::release) {
    qualifiers &= ~MOUSE_DOWN;
    buttons_ = 0;
  }
  panel.qualifiers = held_;
  LWPanMouseHook hook = action == MouseAction::move ? panel.mouseMoveHook : panel.mouseButtonHook;
  if (hook)
    hook(reinterpret_cast<LWPanelID>(&panel), panel.userData, qualifiers, x, y);
  reportDeferred();
}

void UserActions::answerNext(ModalAnswer answer) {
  host_.panels().queueAnswer(std::move(answer));
}

void UserActions::close() {
  // focused() throws when no panel is open, so userClose() gets an open one.
  host_.panels().userClose(&focused());
  reportDeferred();
}

void UserActions::frame(int number) {
  if (frame_)
    frame_(number);
  reportDeferred();
}

void UserActions::hold(int qualifiers) {
  held_ = qualifiers;
  // Open panels see the keys at once; one opened later gets them when the next event fires, or
  // when it receives a key or the mouse.
  for (PanelRecord *panel : host_.panels().openPanels())
    panel->qualifiers = qualifiers;
}

} // namespace simhost
