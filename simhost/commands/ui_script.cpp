#include "commands/ui_script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "host.h"
#include "panels/panel_dump.h"

namespace simhost {

namespace {

using Tokens = std::vector<ScriptToken>;

// A line's fault, given the place by runScript.
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A word of the line as a message repeats it: long ones cut (at a character,
// not inside one), so that a mistyped megabyte does not come back whole.
std::string echoed(const std::string &text, std::size_t longest = 80) {
  if (text.size() <= longest)
    return text;
  std::size_t cut = longest;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

bool isIndexToken(const std::string &text, std::size_t at) {
  return at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1]));
}

bool parseInt(const std::string &text, int &value) {
  int base = 10;
  std::size_t start = 0;
  bool negative = !text.empty() && text[0] == '-';
  if (negative)
    start = 1;
  if (text.compare(start, 2, "0x") == 0) {
    base = 16;
    start += 2;
  }
  const char *end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data() + start, end, value, base);
  if (error != std::errc() || rest != end || start == text.size())
    return false;
  if (negative)
    value = -value;
  return true;
}

bool parseDouble(const std::string &text, double &value) {
  const char *end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && rest == end && std::isfinite(value);
}

int intArgument(const ScriptToken &token, const std::string &what) {
  int value = 0;
  if (token.quoted || !parseInt(token.text, value))
    throw LineError(what + " must be a whole number, not \"" + echoed(token.text) + "\"");
  return value;
}

double numberArgument(const ScriptToken &token, const std::string &what) {
  double value = 0;
  if (token.quoted || !parseDouble(token.text, value))
    throw LineError(what + " must be a number, not \"" + echoed(token.text) + "\"");
  return value;
}

void need(const Tokens &t, std::size_t count, const char *usage) {
  if (t.size() != count)
    throw LineError(std::string("usage: ") + usage);
}

// A control is named in quotes ("label", "label#2") or by kind:Kind#n.
std::string controlReference(const ScriptToken &token) {
  if (!token.quoted && token.text.rfind("kind:", 0) != 0)
    throw LineError("a control is \"label\", \"label#2\" or kind:Kind#n, not " +
                    echoed(token.text));
  return token.text;
}

int keyCode(const ScriptToken &token) {
  static const std::pair<const char *, int> names[] = {
      {"delete", LWDK_DELETE},  {"return", LWDK_RETURN}, {"left", LWDK_SC_LEFT},
      {"right", LWDK_SC_RIGHT}, {"up", LWDK_SC_UP},      {"down", LWDK_SC_DOWN},
      {"home", LWDK_HOME},      {"end", LWDK_END},       {"space", ' '}};
  const std::string &text = token.text;
  if (text.size() == 1)
    return static_cast<unsigned char>(text[0]);
  int code = 0;
  if (!token.quoted && text.rfind("0x", 0) == 0 && parseInt(text, code) && code >= 0)
    return code;
  for (const auto &[name, value] : names)
    if (text == name)
      return value;
  throw LineError("a key is one character, 0xNN or a key name, not \"" + echoed(text) + "\"");
}

void doSet(const Tokens &t, UserActions &actions) {
  if (t.size() != 3 && t.size() != 5)
    throw LineError("usage: set CONTROL VALUE (a number, \"text\", X Y Z or #index)");
  ControlRecord &control = actions.find(controlReference(t[1]));
  if (t.size() == 5) {
    actions.setVector(
        control, {numberArgument(t[2], "X"), numberArgument(t[3], "Y"), numberArgument(t[4], "Z")});
  } else if (t[2].quoted) {
    actions.setText(control, t[2].text);
  } else if (t[2].text.size() > 1 && t[2].text[0] == '#') {
    ScriptToken index{t[2].text.substr(1), false};
    actions.setChoiceIndex(control, intArgument(index, "the item index"));
  } else {
    actions.setNumber(control, numberArgument(t[2], "the value"));
  }
}

// Each distance is one report of the same drag, counted from its start.
void doDrag(const Tokens &t, UserActions &actions) {
  if (t.size() < 3)
    throw LineError("usage: drag CONTROL DISTANCE [DISTANCE ...]");
  ControlRecord &control = actions.find(controlReference(t[1]));
  std::vector<int> distances;
  for (std::size_t i = 2; i < t.size(); ++i)
    distances.push_back(intArgument(t[i], "the drag distance"));
  for (int distance : distances)
    actions.drag(control, distance);
}

void doMouse(const Tokens &t, UserActions &actions) {
  if (t.size() != 4 && t.size() != 5)
    throw LineError("usage: mouse press|move|release X Y [left|right]");
  MouseAction action;
  if (t[1].text == "press")
    action = MouseAction::press;
  else if (t[1].text == "move")
    action = MouseAction::move;
  else if (t[1].text == "release")
    action = MouseAction::release;
  else
    throw LineError("mouse press, move or release, not " + echoed(t[1].text));
  bool right = false;
  if (t.size() == 5) {
    if (t[4].text != "left" && t[4].text != "right")
      throw LineError("the mouse button is left or right, not " + echoed(t[4].text));
    right = t[4].text == "right";
  }
  actions.mouse(action, intArgument(t[2], "X"), intArgument(t[3], "Y"), right);
}

void doAnswer(const Tokens &t, UserActions &actions) {
  if (t.size() < 2 || (t[1].text != "ok" && t[1].text != "cancel"))
    throw LineError("usage: answer ok [\"field=value\" ...] or answer cancel");
  ModalAnswer answer;
  answer.ok = t[1].text == "ok";
  for (std::size_t i = 2; i < t.size(); ++i) {
    std::size_t equals = t[i].text.find('=');
    if (!answer.ok || !t[i].quoted || equals == std::string::npos)
      throw LineError("a field of the answer is \"field=value\" after ok");
    answer.fields.emplace_back(t[i].text.substr(0, equals), t[i].text.substr(equals + 1));
  }
  actions.answerNext(std::move(answer));
}

bool sameNumber(double a, double b) {
  return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
}

std::string shown(const nlohmann::json &value) {
  return echoed(value.dump());
}

// The expected value read against what the control shows; a choice may be
// expected by its item text.
void expectValue(Host &host, ControlRecord &control, const Tokens &t) {
  nlohmann::json actual = controlValue(host, control);
  nlohmann::json expected;
  bool matches = false;
  if (t.size() == 4 && t[3].quoted) {
    expected = t[3].text;
    if (actual.is_string())
      matches = actual == expected;
    else if (actual.is_number_integer() && isChoiceKind(control.kind)) {
      auto items = choiceItems(control);
      int index = actual.get<int>();
      if (index >= 0 && index < int(items.size()))
        actual = items[std::size_t(index)];
      matches = actual == expected;
    }
  } else if (t.size() == 4) {
    double number = numberArgument(t[3], "the value");
    expected = number;
    matches = actual.is_number() && sameNumber(actual.get<double>(), number);
  } else if (t.size() == 6) {
    expected = nlohmann::json::array();
    matches = actual.is_array() && actual.size() == 3;
    for (std::size_t i = 0; i < 3; ++i) {
      double number = numberArgument(t[3 + i], "the value");
      expected.push_back(number);
      matches = matches && sameNumber(actual[i].get<double>(), number);
    }
  } else {
    throw LineError("usage: expect CONTROL value V");
  }
  if (!matches)
    throw LineError("expected \"" + echoed(t[1].text) + "\" value " + shown(expected) + ", found " +
                    shown(actual));
}

void expectCell(ControlRecord &control, const Tokens &t) {
  need(t, 6, "expect CONTROL cell ROW COLUMN \"text\"");
  int row = intArgument(t[3], "ROW");
  int column = intArgument(t[4], "COLUMN");
  ListTable table = readListTable(control);
  std::string actual;
  if (column < 0 || column >= int(table.columns.size()))
    throw LineError("\"" + echoed(t[1].text) + "\" has no column " + std::to_string(column));
  if (row == -1)
    actual = table.columns[std::size_t(column)];
  else if (row >= 0 && row < int(table.rows.size()))
    actual = table.rows[std::size_t(row)][std::size_t(column)];
  else
    throw LineError("\"" + echoed(t[1].text) + "\" has no row " + std::to_string(row) +
                    " (it has " + std::to_string(table.rows.size()) + ")");
  if (actual != t[5].text)
    throw LineError("expected \"" + echoed(t[1].text) + "\" cell " + std::to_string(row) + " " +
                    std::to_string(column) + " \"" + echoed(t[5].text) + "\", found \"" +
                    echoed(actual) + "\"");
}

void expectMessage(Host &host, const Tokens &t) {
  need(t, 3, "expect message \"text\"");
  std::string all;
  for (const Message &message : host.messages().all()) {
    std::string text = message.line2.empty() ? message.line1 : message.line1 + " " + message.line2;
    if (text == t[2].text || message.line1 == t[2].text)
      return;
    all += (all.empty() ? "\"" : ", \"") + text + "\"";
  }
  throw LineError("expected message \"" + echoed(t[2].text) + "\", found " +
                  (all.empty() ? std::string("none") : all));
}

void doExpect(const Tokens &t, UserActions &actions, Host &host) {
  if (t.size() >= 3 && !t[1].quoted && t[1].text == "message")
    return expectMessage(host, t);
  if (t.size() < 4)
    throw LineError("usage: expect CONTROL value|state|cell ... or expect message \"text\"");
  ControlRecord &control = actions.find(controlReference(t[1]), true);
  const std::string &what = t[2].text;
  if (what == "value")
    return expectValue(host, control, t);
  if (what == "cell")
    return expectCell(control, t);
  if (what != "state")
    throw LineError("expect value, state or cell, not " + what);
  need(t, 4, "expect CONTROL state shown|hidden|ghosted");
  if (t[3].text != "shown" && t[3].text != "hidden" && t[3].text != "ghosted")
    throw LineError("a state is shown, hidden or ghosted, not " + echoed(t[3].text));
  std::string actual = stateName(control.state());
  if (actual != t[3].text)
    throw LineError("expected \"" + echoed(t[1].text) + "\" state " + echoed(t[3].text) +
                    ", found " + actual);
}

void runLine(Tokens t, UserActions &actions, Host &host) {
  int held = 0;
  while (!t.empty() && !t.back().quoted &&
         (t.back().text == "+ctrl" || t.back().text == "+shift")) {
    held |= t.back().text == "+ctrl" ? IQ_CTRL : IQ_SHIFT;
    t.pop_back();
  }
  if (t.empty())
    throw LineError("+ctrl and +shift follow an action");
  const std::string &action = t[0].text;
  actions.hold(held);
  struct Release {
    UserActions &a;
    ~Release() { a.hold(0); }
  } release{actions};
  if (t[0].quoted)
    throw LineError("a line starts with an action, not a quoted text");
  if (action == "frame") {
    need(t, 2, "frame N");
    actions.frame(intArgument(t[1], "the frame"));
  } else if (action == "tab") {
    need(t, 2, "tab NAME");
    actions.switchTab(t[1].text);
  } else if (action == "set") {
    doSet(t, actions);
  } else if (action == "press") {
    need(t, 2, "press CONTROL");
    actions.press(actions.find(controlReference(t[1])));
  } else if (action == "row") {
    need(t, 3, "row CONTROL N");
    actions.clickRow(actions.find(controlReference(t[1])), intArgument(t[2], "the row"));
  } else if (action == "drag") {
    doDrag(t, actions);
  } else if (action == "key") {
    need(t, 2, "key CODE");
    actions.key(keyCode(t[1]));
  } else if (action == "mouse") {
    doMouse(t, actions);
  } else if (action == "answer") {
    doAnswer(t, actions);
  } else if (action == "panel") {
    need(t, 2, "panel \"TITLE\"");
    actions.focus(t[1].text);
  } else if (action == "close") {
    need(t, 1, "close");
    actions.close();
  } else if (action == "expect") {
    doExpect(t, actions, host);
  } else {
    throw LineError("unknown action \"" + echoed(action) + "\"");
  }
}

} // namespace

std::vector<ScriptToken> tokenizeScriptLine(const std::string &line) {
  std::vector<ScriptToken> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#' && !isIndexToken(line, i)) {
      break;
    } else if (c == '"') {
      ScriptToken token{"", true};
      ++i;
      while (i < line.size() && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < line.size())
          ++i;
        token.text += line[i++];
      }
      if (i >= line.size())
        throw ScriptError("a quoted text is not closed");
      ++i;
      tokens.push_back(std::move(token));
    } else {
      std::size_t end = i;
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
        ++end;
      tokens.push_back({line.substr(i, end - i), false});
      i = end;
    }
  }
  return tokens;
}

void runScriptLine(const std::string &line, UserActions &actions, Host &host) {
  Tokens tokens = tokenizeScriptLine(line);
  if (!tokens.empty())
    runLine(std::move(tokens), actions, host);
}

void runScript(const std::string &text, const std::string &file, UserActions &actions, Host &host) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::string place = file + ":" + std::to_string(number) + ": ";
    try {
      runScriptLine(line, actions, host);
    } catch (const std::exception &e) {
      // The panels' own messages repeat names and texts of the line too.
      throw ScriptError(place + echoed(e.what(), 1000));
    }
  }
}

} // namespace simhost
