// What a person does with the host's panels, done to the live panel model:
// set a control's value and fire its event, press, click a list row, press a
// key, use the mouse, answer a modal panel, close a panel, move to a frame.
// Scripts, tests and front ends all act through this one layer.
#pragma once

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "panels/control_ref.h"
#include "panels/panel_model.h"

namespace simhost {

class Host;

// A user action that cannot be done: no such control, a value of the wrong
// kind, a hidden or ghosted control, a row out of range.
class ActionError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class MouseAction { press, move, release };

// Where find() looks: among the visible controls, or (for what a check
// reads) among the hidden ones too, the visible ones counted first.
enum class FindIn { visible, anyState };

class UserActions {
public:
  // frame: runs the host's newTime and evaluation for a frame.
  using FrameHook = std::function<void(int)>;
  UserActions(Host &host, FrameHook frame);

  // The panel the user works in: the one named last with focus(), unless a
  // panel opened since (which comes to the front) or it was closed.
  PanelRecord &focused();
  PanelRecord *focusedOrNull();
  void focus(const std::string &title);

  // The control of the focused panel the reference names; throws
  // ActionError when there is none (or it is hidden, looking among the
  // visible ones).
  ControlRecord &find(const ControlRef &ref, FindIn where = FindIn::visible);

  void setNumber(ControlRecord &control, double value);
  void setText(ControlRecord &control, const std::string &text);
  void setVector(ControlRecord &control, const std::array<double, 3> &value);
  void setChoice(ControlRecord &control, const std::string &itemText);
  void setChoiceIndex(ControlRecord &control, int index);
  void setItem(ControlRecord &control, const std::string &itemName);
  void press(ControlRecord &control);
  // One report of a drag button while it is dragged: the whole-number
  // distance from where the drag began.
  void drag(ControlRecord &control, int distance);
  // Row 0 is the first row under the headings.
  void clickRow(ControlRecord &control, int row);
  // Chooses the tab of that name on the focused panel's tab row.
  void switchTab(const std::string &name);
  void key(int code);
  void mouse(MouseAction action, int x, int y, bool rightButton);
  void answerNext(ModalAnswer answer);
  void close();
  void frame(int number);

  // Qualifier keys (IQ_CTRL, IQ_SHIFT) held during the following actions.
  void hold(int qualifiers);

private:
  void requireUsable(const ControlRecord &control) const;
  void fire(ControlRecord &control);
  // Raises what went wrong inside a host call during the action.
  void reportDeferred();

  Host &host_;
  FrameHook frame_;
  PanelRecord *focus_ = nullptr;
  int focusSeen_ = 0;
  int held_ = 0;
  int buttons_ = 0;
};

// Sets a control from the text a user types into it (a number, a text,
// "x y z", an item of a choice); throws ActionError when the text does not
// fit the control. Fires no event.
void fillControl(ControlRecord &control, const std::string &text);

// The names of the scene items an item control lists, in its order.
std::vector<std::string> itemChoices(const Host &host, const ControlRecord &control);
bool isItemKind(const ControlRecord &control);

// How the control is named in messages: its label, or its kind.
std::string controlName(const ControlRecord &control);

} // namespace simhost
