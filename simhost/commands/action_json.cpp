// Reading the page's JSON actions. Every field is checked for its type and
// none is left unread, so a page that sends a wrong field hears about it.
#include "commands/action_json.h"

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

#include "panels/echoed_word.h"
#include "panels/panel_dump.h"

namespace simhost {

namespace {

using nlohmann::json;

// Turns one JSON object into a ScriptAction, or into an error text about the field at fault.
// readAction wraps the object in a Fields, lets actionOf pick the reader for the "do" word, then
// takes the optional "held" and "time". The readers share that one Fields, which remembers the
// names fetched through it, so the check for leftover names has to come last. A reader gives up by
// throwing FieldError, which parseJsonAction catches and turns into an empty answer.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The action's fields, each read once; those never read are refused.
class Fields {
public:
  explicit Fields(const json &object) : object_(object) {}

  // Asking does not count as reading: a field that is found but not fetched through any() is still
  // refused by noneLeft.
  bool has(const std::string &name) const { return object_.contains(name); }

  const json &any(const std::string &name) {
    if (!has(name))
      throw FieldError("the action has no \"" + name + "\"");
    read_.insert(name);
    return object_.at(name);
  }
  std::string text(const std::string &name) {
    const json &value = any(name);
    if (!value.is_string())
      throw FieldError("\"" + name + "\" is a text");
    return value.get<std::string>();
  }
  double number(const std::string &name) {
    const json &value = any(name);
    if (!value.is_number() || !std::isfinite(value.get<double>()))
      throw FieldError("\"" + name + "\" is a finite number");
    return value.get<double>();
  }
  int whole(const std::string &name) { return wholeNumber(any(name), "\"" + name + "\""); }
  ControlRef control() {
    std::string error;
    std::optional<ControlRef> ref = parseControlWord(text("control"), &error);
    if (!ref)
      throw FieldError("\"control\": " + error);
    return *ref;
  }
  // For example, a "press" action that also carries "row": 3 fails here, because the press reader
  // fetches only "control".
  void noneLeft() const {
    for (const auto &[name, value] : object_.items())
      if (!read_.count(name))
        throw FieldError("the action takes no \"" + echoed(name) + "\"");
  }

  // Goes by how the number is stored, so 3 passes while 3.0, a floating-point value to
  // nlohmann::json, is refused. The range is compared as long long before narrowing: 3000000000 is
  // an error instead of a changed int.
  static int wholeNumber(const json &value, const std::string &what) {
    using Limits = std::numeric_limits<int>;
    if (!value.is_number_integer() || value.get<long long>() < Limits::min() ||
        value.get<long long>() > Limits::max())
      throw FieldError(what + " is a whole number");
    return value.get<int>();
  }

private:
  // A reference, not a copy: the JSON object must outlive this reader.
  const json &object_;
  std::set<std::string> read_;
};

// A number, a text, [x, y, z] or {"index": n}.
ControlValue valueOf(const json &value) {
  if (value.is_number() && std::isfinite(value.get<double>()))
    return value.get<double>();
  if (value.is_string())
    return value.get<std::string>();
  // The size test refuses extra keys beside "index"; noneLeft would miss them, since it sees only
  // the names at the top of the action.
  if (value.is_object() && value.size() == 1 && value.contains("index"))
    return ChoiceIndex{Fields::wholeNumber(value["index"], "\"value\": \"index\"")};
  if (value.is_array() && value.size() == 3) {
    std::array<double, 3> xyz{};
    for (std::size_t i = 0; i < 3; ++i) {
      if (!value[i].is_number() || !std::isfinite(value[i].get<double>()))
        throw FieldError("\"value\" is [x, y, z] of finite numbers");
      xyz[i] = value[i].get<double>();
    }
    return xyz;
  }
  throw FieldError("\"value\" is a number, a text, [x, y, z] or {\"index\": n}");
}

MouseAction mouseAction(const std::string &name) {
  std::optional<MouseAction> action = mouseActionNamed(name);
  if (!action)
    throw FieldError("\"mouse\" is press, move or release, not \"" + echoed(name) + "\"");
  return *action;
}

// "x" and "y" are required; without "button" the click is a left one.
Mouse mouseOf(Fields &f) {
  Mouse mouse{mouseAction(f.text("mouse")), f.whole("x"), f.whole("y"), false};
  if (f.has("button")) {
    std::string button = f.text("button");
    std::optional<bool> right = isRightButtonNamed(button);
    if (!right)
      throw FieldError("\"button\" is left or right, not \"" + echoed(button) + "\"");
    mouse.right = *right;
  }
  return mouse;
}

Answer answerOf(Fields &f) {
  const json &ok = f.any("ok");
  if (!ok.is_boolean())
    throw FieldError("\"ok\" is true or false");
  Answer answer{ok.get<bool>(), {}};
  if (!f.has("fields"))
    return answer;
  const json &fields = f.any("fields");
  if (!fields.is_object())
    throw FieldError("\"fields\" is {\"label\": \"value\"}");
  // nlohmann::json keeps an object's keys sorted, so the labels arrive in that order and not as
  // the page wrote them.
  for (const auto &[label, value] : fields.items()) {
    if (!value.is_string())
      throw FieldError("\"fields\": \"" + echoed(label) + "\" is a text");
    answer.fields.emplace_back(label, value.get<std::string>());
  }
  return answer;
}

Drag dragOf(Fields &f) {
  Drag drag{f.control(), {}};
  const json &distances = f.any("distances");
  if (!distances.is_array() || distances.empty())
    throw FieldError("\"distances\" is a list of whole numbers");
  for (const json &distance : distances)
    drag.distances.push_back(Fields::wholeNumber(distance, "\"distances\""));
  return drag;
}

ControlState stateNamed(const std::string &name) {
  std::optional<ControlState> state = controlStateNamed(name);
  if (!state)
    throw FieldError("\"state\" is shown, hidden or ghosted, not \"" + echoed(name) + "\"");
  return *state;
}

// The first of "message", "state" and "cell" that is present decides the form, and "value" is
// required when none is. A second one stays unread and is refused by noneLeft, as is a "control"
// beside "message".
ActionKind expectOf(Fields &f) {
  if (f.has("message"))
    return ExpectMessage{f.text("message")};
  ControlRef ref = f.control();
  if (f.has("state"))
    return ExpectState{ref, stateNamed(f.text("state"))};
  if (f.has("cell")) {
    const json &cell = f.any("cell");
    if (!cell.is_array() || cell.size() != 2)
      throw FieldError("\"cell\" is [row, column]");
    return ExpectCell{ref, Fields::wholeNumber(cell[0], "\"cell\""),
                      Fields::wholeNumber(cell[1], "\"cell\""), f.text("text")};
  }
  return ExpectValue{ref, valueOf(f.any("value"))};
}

int keyOf(Fields &f) {
  std::string error;
  std::optional<int> code = parseKeyWord(f.text("key"), &error);
  if (!code)
    throw FieldError("\"key\": " + error);
  return *code;
}

ActionKind actionOf(const std::string &name, Fields &f) {
  const ActionVerb *verb = verbNamed(name);
  if (!verb)
    throw FieldError("\"do\" is no action: \"" + echoed(name) + "\"");
  switch (verb->verb) {
  case Verb::Frame:
    return Frame{f.whole("frame")};
  case Verb::Tab:
    return Tab{f.text("tab")};
  case Verb::Set: {
    ControlRef ref = f.control();
    return SetValue{ref, valueOf(f.any("value"))};
  }
  case Verb::Press:
    return Press{f.control()};
  case Verb::Row: {
    ControlRef ref = f.control();
    return ClickRow{ref, f.whole("row")};
  }
  case Verb::Drag:
    return dragOf(f);
  case Verb::Key:
    return Key{keyOf(f)};
  case Verb::Mouse:
    return mouseOf(f);
  case Verb::Answer:
    return answerOf(f);
  case Verb::Panel:
    return Focus{f.text("panel")};
  case Verb::Close:
    return Close{};
  case Verb::Expect:
    return expectOf(f);
  }
  // Each Verb returns in the switch, so only a value outside the enum gets here.
  throw FieldError("\"do\" is no action: \"" + echoed(name) + "\"");
}

// Joins the keys' flags with a bitwise or: ["ctrl", "shift"] gives IQ_CTRL | IQ_SHIFT, a repeated
// key changes nothing and an empty list gives 0.
int heldOf(const json &held) {
  if (!held.is_array())
    throw FieldError("\"held\" is a list of \"ctrl\" and \"shift\"");
  int qualifiers = 0;
  for (const json &key : held) {
    // The type is tested first because get<std::string> on anything but a text throws nlohmann's
    // own type_error, which parseJsonAction does not catch.
    std::optional<int> flag = key.is_string() ? heldKeyNamed(key.get<std::string>()) : std::nullopt;
    if (!flag)
      throw FieldError("\"held\" holds \"ctrl\" and \"shift\", not " + echoed(key.dump()));
    qualifiers |= *flag;
  }
  return qualifiers;
}

ScriptAction readAction(const json &object) {
  if (!object.is_object())
    throw FieldError("an action is an object such as {\"do\": \"press\", \"control\": ...}");
  Fields f(object);
  ScriptAction action;
  std::string name = f.text("do");
  action.what = actionOf(name, f);
  if (f.has("held"))
    action.held = heldOf(f.any("held"));
  if (f.has("time")) {
    // Needs action.what to be set already. A "time" on a "set" action gets this message instead of
    // noneLeft's general one.
    if (!isClick(action.what))
      throw FieldError("\"time\": only a click (row, press, mouse) takes a time, not " +
                       echoed(name));
    action.time = f.number("time");
  }
  f.noneLeft();
  return action;
}

} // namespace

std::optional<ScriptAction> parseJsonAction(const json &object, std::string *error) {
  error->clear();
  try {
    return readAction(object);
  } catch (const FieldError &e) {
    *error = e.what();
    return std::nullopt;
  }
}

} // namespace simhost
