// Performing a typed action on the live panels, and checking what an expect
// action expects. Each fault is an ActionError naming the control.
#include "commands/script_action.h"

#include <cmath>

#include "host.h"
#include "panels/echoed_word.h"
#include "panels/panel_dump.h"
#include "services/click_clock.h"

namespace simhost {

namespace {

using nlohmann::json;

// The qualifier keys are held only while the action runs.
class HeldKeys {
public:
  // The keys go down here and the destructor sets them back to 0 even when the action throws, so
  // none stays held for the next action.
  HeldKeys(UserActions &actions, int qualifiers) : actions_(actions) { actions_.hold(qualifiers); }
  ~HeldKeys() { actions_.hold(0); }
  // A copy would release the keys in its own destructor while the first object still counts on
  // them.
  HeldKeys(const HeldKeys &) = delete;
  HeldKeys &operator=(const HeldKeys &) = delete;

private:
  UserActions &actions_;
};

// Joins one lambda per alternative into a single visitor. std::visit needs a match for every
// alternative, so a new kind in ActionKind does not compile until performKind handles it.
template <typename... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
// Clang before 17 deduces no template arguments for an aggregate by itself.
template <typename... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

std::string named(const ControlRef &ref) {
  return echoed(formatControlRef(ref));
}

// The tolerance is a millionth of the expected value b, but at least 1e-6: an expected 5000
// accepts a difference of 0.005, an expected 0.5 one of 0.000001.
bool sameNumber(double a, double b) {
  return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
}

std::string shown(const json &value) {
  return echoed(value.dump());
}

// The type held in the variant picks the call. From a script line, a quoted 5 goes in as text, a
// bare 5 as a number and #5 as an item position.
void setValue(UserActions &actions, const SetValue &set) {
  ControlRecord &control = actions.find(set.control);
  std::visit(Overloaded{
                 [&](double number) { actions.setNumber(control, number); },
                 [&](const std::string &text) { actions.setText(control, text); },
                 [&](ChoiceIndex choice) { actions.setChoiceIndex(control, choice.index); },
                 [&](const std::array<double, 3> &xyz) { actions.setVector(control, xyz); },
             },
             set.value);
}

// The expected value read against what the control shows; a choice may be
// expected by its item text.
void expectValue(Host &host, UserActions &actions, const ExpectValue &expect) {
  // Looked up with anyState, unlike the controls of the acting kinds, because a check only reads
  // the control and does not operate it.
  ControlRecord &control = actions.find(expect.control, FindIn::anyState);
  json actual = controlValue(host, control);
  json expected;
  bool matches = false;
  if (const auto *text = std::get_if<std::string>(&expect.value)) {
    expected = *text;
    // A choice's value is its position, so the item there is compared instead: position 1 of Low,
    // High becomes High. A position outside the list stays a number, fails the match and is shown
    // as such in the error.
    if (actual.is_number_integer() && isChoiceKind(control)) {
      auto items = choiceItems(control);
      int index = actual.get<int>();
      if (index >= 0 && index < int(items.size()))
        actual = items[std::size_t(index)];
    }
    matches = actual.is_string() && actual == expected;
  } else if (const auto *number = std::get_if<double>(&expect.value)) {
    expected = *number;
    matches = actual.is_number() && sameNumber(actual.get<double>(), *number);
  } else if (const auto *choice = std::get_if<ChoiceIndex>(&expect.value)) {
    expected = choice->index;
    matches = actual.is_number_integer() && actual.get<int>() == choice->index;
  } else {
    const auto &xyz = std::get<std::array<double, 3>>(expect.value);
    expected = xyz;
    matches = actual.is_array() && actual.size() == 3;
    // matches is also the loop's guard: a value that is not an array of three is never indexed,
    // and the first unequal part ends the comparison.
    for (std::size_t i = 0; matches && i < 3; ++i)
      matches = actual[i].is_number() && sameNumber(actual[i].get<double>(), xyz[i]);
  }
  if (!matches)
    throw ActionError("expected " + named(expect.control) + " value " + shown(expected) +
                      ", found " + shown(actual));
}

void expectCell(UserActions &actions, const ExpectCell &expect) {
  ControlRecord &control = actions.find(expect.control, FindIn::anyState);
  ListTable table = readListTable(control);
  std::string name = named(expect.control);
  // Columns are checked against the headings and before the row is looked at. Only the row may be
  // -1, which selects the heading itself.
  if (expect.column < 0 || expect.column >= int(table.columns.size()))
    throw ActionError(name + " has no column " + std::to_string(expect.column));
  std::string actual;
  if (expect.row == -1)
    actual = table.columns[std::size_t(expect.column)];
  else if (expect.row >= 0 && expect.row < int(table.rows.size()))
    actual = table.rows[std::size_t(expect.row)][std::size_t(expect.column)];
  else
    throw ActionError(name + " has no row " + std::to_string(expect.row) + " (it has " +
                      std::to_string(table.rows.size()) + ")");
  if (actual != expect.text)
    throw ActionError("expected " + name + " cell " + std::to_string(expect.row) + " " +
                      std::to_string(expect.column) + " \"" + echoed(expect.text) + "\", found \"" +
                      echoed(actual) + "\"");
}

void expectState(UserActions &actions, const ExpectState &expect) {
  // anyState matters here, since hidden and ghosted are answers this check may expect.
  ControlState actual = actions.find(expect.control, FindIn::anyState).state();
  if (actual != expect.state)
    throw ActionError("expected " + named(expect.control) + " state " + stateName(expect.state) +
                      ", found " + stateName(actual));
}

void expectMessage(Host &host, const ExpectMessage &expect) {
  std::string all;
  for (const Message &message : host.messages().all()) {
    // A message matches by its first line alone or by both lines joined with one space, and one
    // match among all messages is enough. The texts passed over are gathered for the error.
    std::string text = message.line2.empty() ? message.line1 : message.line1 + " " + message.line2;
    if (text == expect.text || message.line1 == expect.text)
      return;
    all += (all.empty() ? "\"" : ", \"") + text + "\"";
  }
  throw ActionError("expected message \"" + echoed(expect.text) + "\", found " +
                    (all.empty() ? std::string("none") : all));
}

void performKind(const ActionKind &what, UserActions &actions, Host &host) {
  std::visit(
      Overloaded{
          [&](const Frame &frame) { actions.frame(frame.number); },
          [&](const Tab &tab) { actions.switchTab(tab.name); },
          [&](const SetValue &set) { setValue(actions, set); },
          [&](const Press &press) { actions.press(actions.find(press.control)); },
          [&](const ClickRow &click) { actions.clickRow(actions.find(click.control), click.row); },
          [&](const Drag &drag) {
            // The control is found once and takes every report in order. Distances are not added
            // up: 5 12 20 ends 20 from the start, not 37.
            ControlRecord &control = actions.find(drag.control);
            for (int distance : drag.distances)
              actions.drag(control, distance);
          },
          [&](const Key &key) { actions.key(key.code); },
          [&](const Mouse &mouse) { actions.mouse(mouse.action, mouse.x, mouse.y, mouse.right); },
          [&](const Answer &answer) {
            actions.answerNext({answer.ok, answer.fields});
          },
          [&](const Focus &focus) { actions.focus(focus.title); },
          [&](const Close &) { actions.close(); },
          [&](const ExpectValue &expect) { expectValue(host, actions, expect); },
          [&](const ExpectState &expect) { expectState(actions, expect); },
          [&](const ExpectCell &expect) { expectCell(actions, expect); },
          [&](const ExpectMessage &expect) { expectMessage(host, expect); },
      },
      what);
}

} // namespace

// What a click lands on, for telling a double click: a row of a list, a
// button, the drawing area.
std::string clickTarget(const ActionKind &what) {
  // The row number is part of the target, so clicks on rows 3 and 4 of one list give different
  // texts. Kinds other than row and press share one text.
  if (const auto *row = std::get_if<ClickRow>(&what))
    return formatControlRef(row->control) + " row " + std::to_string(row->row);
  if (const auto *press = std::get_if<Press>(&what))
    return formatControlRef(press->control);
  return "mouse";
}

void perform(const ScriptAction &action, UserActions &actions, Host &host) {
  // Both locals are made before the action runs and destroyed after it, click first and held last,
  // whether it returns or throws. Moving either below performKind would run the action without it.
  HeldKeys held(actions, action.held);
  ClickTime click(host.clickSeconds(), action.time, clickTarget(action.what));
  performKind(action.what, actions, host);
}

} // namespace simhost
