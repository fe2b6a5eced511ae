// One user action, typed: what a line of a UI script says and what the page
// sends, read once (without a panel) and then performed on the live panels.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "commands/action_verbs.h"
#include "panels/control_ref.h"
#include "panels/user_actions.h"

namespace simhost {

class Host;

// A choice's item by its position (0: the first), as `#2` writes it.
struct ChoiceIndex {
  int index = 0;
  bool operator==(const ChoiceIndex &) const = default;
};
using ControlValue = std::variant<double, std::string, ChoiceIndex, std::array<double, 3>>;

struct Frame {
  static constexpr Verb verb = Verb::Frame;
  int number = 0;
  bool operator==(const Frame &) const = default;
};
struct Tab {
  static constexpr Verb verb = Verb::Tab;
  std::string name;
  bool operator==(const Tab &) const = default;
};
struct SetValue {
  static constexpr Verb verb = Verb::Set;
  ControlRef control;
  ControlValue value;
  bool operator==(const SetValue &) const = default;
};
struct Press {
  static constexpr Verb verb = Verb::Press;
  ControlRef control;
  bool operator==(const Press &) const = default;
};
struct ClickRow {
  static constexpr Verb verb = Verb::Row;
  ControlRef control;
  int row = 0; // 0: the first row under the headings
  bool operator==(const ClickRow &) const = default;
};
// Each distance is one report of the same drag, counted from its start.
struct Drag {
  static constexpr Verb verb = Verb::Drag;
  ControlRef control;
  std::vector<int> distances;
  bool operator==(const Drag &) const = default;
};
struct Key {
  static constexpr Verb verb = Verb::Key;
  int code = 0;
  bool operator==(const Key &) const = default;
};
struct Mouse {
  static constexpr Verb verb = Verb::Mouse;
  MouseAction action = MouseAction::press;
  int x = 0, y = 0;
  bool right = false;
  bool operator==(const Mouse &) const = default;
};
// The answer for the next modal panel.
struct Answer {
  static constexpr Verb verb = Verb::Answer;
  bool ok = false;
  std::vector<std::pair<std::string, std::string>> fields; // label, value
  bool operator==(const Answer &) const = default;
};
struct Focus {
  static constexpr Verb verb = Verb::Panel;
  std::string title;
  bool operator==(const Focus &) const = default;
};
struct Close {
  static constexpr Verb verb = Verb::Close;
  bool operator==(const Close &) const = default;
};
// A number, a text (or a choice's item text), or x y z.
struct ExpectValue {
  static constexpr Verb verb = Verb::Expect;
  ControlRef control;
  ControlValue value;
  bool operator==(const ExpectValue &) const = default;
};
struct ExpectState {
  static constexpr Verb verb = Verb::Expect;
  ControlRef control;
  ControlState state = ControlState::shown;
  bool operator==(const ExpectState &) const = default;
};
struct ExpectCell {
  static constexpr Verb verb = Verb::Expect;
  ControlRef control;
  int row = 0; // -1: the heading
  int column = 0;
  std::string text;
  bool operator==(const ExpectCell &) const = default;
};
struct ExpectMessage {
  static constexpr Verb verb = Verb::Expect;
  std::string text;
  bool operator==(const ExpectMessage &) const = default;
};

using ActionKind = std::variant<Frame, Tab, SetValue, Press, ClickRow, Drag, Key, Mouse, Answer,
                                Focus, Close, ExpectValue, ExpectState, ExpectCell, ExpectMessage>;

struct ScriptAction {
  ActionKind what;
  int held = 0; // IQ_CTRL | IQ_SHIFT, held while the action runs
  // A click's time in milliseconds on the clicker's clock: two clicks of a
  // row within the double-click interval are a double click.
  std::optional<double> time;
  bool operator==(const ScriptAction &) const = default;
};

// Whether the action is a click, the only kind that carries a time (its verb's row says).
bool isClick(const ActionKind &what);

// The longest script line read, in bytes (far beyond any real line).
constexpr std::size_t scriptLineLimit = 65536;

// Reads one line; touches no panel. A blank line or a comment answers
// nothing with `*error` empty; a line that does not parse answers nothing
// with `*error` naming the word at fault.
std::optional<ScriptAction> parseScriptLine(std::string_view line, std::string *error);

// A control reference as one script word ("\"label#2\"", kind:Kind#n), as
// the dump's `ref` gives it; on failure `*error` says why.
std::optional<ControlRef> parseControlWord(std::string_view word, std::string *error);

// The words for a mouse action (press, move, release), one table for lines
// and JSON; a control's state is read by controlStateNamed (panel_dump.h).
std::optional<MouseAction> mouseActionNamed(std::string_view name);

// A key as a script names it: one character, 0xNN or a key name.
std::optional<int> parseKeyWord(std::string_view word, std::string *error);

// Does the action on the focused panel, holding its qualifier keys and
// giving the plug-in the click's time while it runs. Throws ActionError
// when the panels cannot take it now or an expectation fails.
void perform(const ScriptAction &action, UserActions &actions, Host &host);

} // namespace simhost
