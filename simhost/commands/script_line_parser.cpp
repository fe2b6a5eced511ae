// Reading a UI script line into a typed action: words first, then the
// qualifiers and the click's time at its end, then the action's own words.
// Nothing here looks at a panel.
#include "commands/script_action.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "panels/echoed_word.h"
#include "panels/finite_number.h"
#include "panels/panel_dump.h"

namespace simhost {

namespace {

// One word of a script line; quoted words keep their spaces.
struct Word {
  std::string text;
  // Tells a text from a number or keyword with the same letters: a quoted 5 is never read as a
  // number, and a quoted +ctrl is never taken as a qualifier.
  bool quoted = false;
};
using Words = std::vector<Word>;

// Carries a fault from the helpers up to the public parse functions, which catch it and hand its
// text back in *error. Other exceptions pass through.
struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Only a digit right after the # makes an index: #2 is a word, while # 2 or a lone # starts a
// comment. A comment that opens with a digit therefore needs a space first.
bool isIndexWord(std::string_view line, std::size_t at) {
  return at + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[at + 1]));
}

// Names and texts in double quotes (a backslash takes the next character as
// it is); `#` outside quotes starts a comment unless it begins a choice
// index such as #2.
Words splitWords(std::string_view line) {
  Words words;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // The cast is needed because std::isspace is undefined for negative values, which bytes above
    // 127 are where char is signed.
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#' && !isIndexWord(line, i)) {
      break;
    } else if (c == '"') {
      Word word{"", true};
      ++i;
      while (i < line.size() && line[i] != '"') {
        // The character after a backslash is appended without meeting the loop's quote test, so an
        // escaped quote does not end the text. A backslash that ends the line stands for itself,
        // and the text then counts as not closed.
        if (line[i] == '\\' && i + 1 < line.size())
          ++i;
        word.text += line[i++];
      }
      if (i >= line.size())
        throw ParseError("a quoted text is not closed");
      ++i;
      words.push_back(std::move(word));
    } else {
      // A bare word runs to the next space, so a # inside it is kept: Size#2 is one word. After a
      // closing quote, however, a new word starts even without a space.
      std::size_t end = i;
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
        ++end;
      words.push_back({std::string(line.substr(i, end - i)), false});
      i = end;
    }
  }
  return words;
}

// Takes decimal or 0x digits after an optional minus, with nothing left over: -0x10 gives -16,
// 12px fails at the p, and a number too large for int fails too. Use value only when the answer is
// true.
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

int intArgument(const Word &word, const std::string &what) {
  int value = 0;
  if (word.quoted || !parseInt(word.text, value))
    throw ParseError(what + " must be a whole number, not \"" + echoed(word.text) + "\"");
  return value;
}

double numberArgument(const Word &word, const std::string &what) {
  double value = 0;
  if (word.quoted || !parseFiniteNumber(word.text, value))
    throw ParseError(what + " must be a number, not \"" + echoed(word.text) + "\"");
  return value;
}

// The count includes the action word, so frame N needs 2. Qualifiers and the click's time are
// already off the line by then.
void need(const Words &w, std::size_t count, const char *usage) {
  if (w.size() != count)
    throw ParseError(std::string("usage: ") + usage);
}

ControlRef control(const Word &word) {
  std::string error;
  std::optional<ControlRef> ref = parseControlRef(word.text, word.quoted, &error);
  if (!ref)
    throw ParseError(error);
  return *ref;
}

int keyCode(const Word &word) {
  static const std::pair<const char *, int> names[] = {
      {"delete", LWDK_DELETE},  {"return", LWDK_RETURN}, {"left", LWDK_SC_LEFT},
      {"right", LWDK_SC_RIGHT}, {"up", LWDK_SC_UP},      {"down", LWDK_SC_DOWN},
      {"home", LWDK_HOME},      {"end", LWDK_END},       {"space", ' '}};
  const std::string &text = word.text;
  // Tested first, so a digit is a character and not a number: 5 gives code 53. The cast keeps
  // bytes above 127 positive where char is signed.
  if (text.size() == 1)
    return static_cast<unsigned char>(text[0]);
  int code = 0;
  // 0x41 gives 65. parseInt reads 0x-1 as -1, which the sign test turns away.
  if (!word.quoted && text.rfind("0x", 0) == 0 && parseInt(text, code) && code >= 0)
    return code;
  for (const auto &[name, value] : names)
    if (text == name)
      return value;
  throw ParseError("a key is one character, 0xNN or a key name, not \"" + echoed(text) + "\"");
}

ControlValue valueWords(const Words &w, std::size_t from) {
  // The caller must have checked that one or three words follow from here: set passes 2 with 3 or
  // 5 words in all, expect passes 3 with 4 or 6.
  if (w.size() == from + 3)
    return std::array<double, 3>{numberArgument(w[from], "X"), numberArgument(w[from + 1], "Y"),
                                 numberArgument(w[from + 2], "Z")};
  const Word &value = w[from];
  if (value.quoted)
    return value.text;
  return numberArgument(value, "the value");
}

SetValue parseSet(const Words &w) {
  if (w.size() != 3 && w.size() != 5)
    throw ParseError("usage: set CONTROL VALUE (a number, \"text\", X Y Z or #index)");
  SetValue set{control(w[1]), 0.0};
  const Word &value = w[2];
  // #2 becomes position 2, the third item. A quoted "#2" stays a text, for an item or field that
  // really reads so.
  if (w.size() == 3 && !value.quoted && value.text.size() > 1 && value.text[0] == '#')
    set.value = ChoiceIndex{intArgument(Word{value.text.substr(1), false}, "the item index")};
  else
    set.value = valueWords(w, 2);
  return set;
}

Drag parseDrag(const Words &w) {
  if (w.size() < 3)
    throw ParseError("usage: drag CONTROL DISTANCE [DISTANCE ...]");
  Drag drag{control(w[1]), {}};
  for (std::size_t i = 2; i < w.size(); ++i)
    drag.distances.push_back(intArgument(w[i], "the drag distance"));
  return drag;
}

Mouse parseMouse(const Words &w) {
  if (w.size() != 4 && w.size() != 5)
    throw ParseError("usage: mouse press|move|release X Y [left|right]");
  Mouse mouse;
  std::optional<MouseAction> action = mouseActionNamed(w[1].text);
  if (!action)
    throw ParseError("mouse press, move or release, not " + echoed(w[1].text));
  mouse.action = *action;
  // Without a fifth word the button stays the left one, the default in Mouse.
  if (w.size() == 5) {
    std::optional<bool> right = isRightButtonNamed(w[4].text);
    if (!right)
      throw ParseError("the mouse button is left or right, not " + echoed(w[4].text));
    mouse.right = *right;
  }
  mouse.x = intArgument(w[2], "X");
  mouse.y = intArgument(w[3], "Y");
  return mouse;
}

Answer parseAnswer(const Words &w) {
  if (w.size() < 2 || (w[1].text != "ok" && w[1].text != "cancel"))
    throw ParseError("usage: answer ok [\"field=value\" ...] or answer cancel");
  Answer answer;
  answer.ok = w[1].text == "ok";
  for (std::size_t i = 2; i < w.size(); ++i) {
    // Split at the first equals sign: "Name=a=b" is the field Name with the value a=b, and "Name="
    // gives an empty value. Any word after cancel is refused.
    std::size_t equals = w[i].text.find('=');
    if (!answer.ok || !w[i].quoted || equals == std::string::npos)
      throw ParseError("a field of the answer is \"field=value\" after ok");
    answer.fields.emplace_back(w[i].text.substr(0, equals), w[i].text.substr(equals + 1));
  }
  return answer;
}

ExpectState parseExpectState(const Words &w) {
  need(w, 4, "expect CONTROL state shown|hidden|ghosted");
  std::optional<ControlState> state = controlStateNamed(w[3].text);
  if (!state)
    throw ParseError("a state is shown, hidden or ghosted, not " + echoed(w[3].text));
  return {control(w[1]), *state};
}

ActionKind parseExpect(const Words &w) {
  // Tested before a control is read, so a bare message is the keyword, while a control labelled
  // message can still be reached by quoting it.
  if (w.size() >= 3 && !w[1].quoted && w[1].text == "message") {
    need(w, 3, "expect message \"text\"");
    return ExpectMessage{w[2].text};
  }
  if (w.size() < 4)
    throw ParseError("usage: expect CONTROL value|state|cell ... or expect message \"text\"");
  // Read before the word after it, so a bad control is reported ahead of an unknown check.
  ControlRef ref = control(w[1]);
  const std::string &what = w[2].text;
  if (what == "value") {
    if (w.size() != 4 && w.size() != 6)
      throw ParseError("usage: expect CONTROL value V");
    return ExpectValue{ref, valueWords(w, 3)};
  }
  if (what == "cell") {
    need(w, 6, "expect CONTROL cell ROW COLUMN \"text\"");
    return ExpectCell{ref, intArgument(w[3], "ROW"), intArgument(w[4], "COLUMN"), w[5].text};
  }
  if (what == "state")
    return parseExpectState(w);
  throw ParseError("expect value, state or cell, not " + echoed(what));
}

ActionKind parseAction(const Words &w) {
  // The first word is there because parseWords refuses a line that has none left after its
  // trailers.
  if (w[0].quoted)
    throw ParseError("a line starts with an action, not a quoted text");
  const ActionVerb *verb = verbNamed(w[0].text);
  if (!verb)
    throw ParseError("unknown action \"" + echoed(w[0].text) + "\"");
  switch (verb->verb) {
  case Verb::Frame:
    need(w, 2, "frame N");
    return Frame{intArgument(w[1], "the frame")};
  case Verb::Tab:
    need(w, 2, "tab NAME");
    return Tab{w[1].text};
  case Verb::Set:
    return parseSet(w);
  case Verb::Press:
    need(w, 2, "press CONTROL");
    return Press{control(w[1])};
  case Verb::Row:
    need(w, 3, "row CONTROL N");
    return ClickRow{control(w[1]), intArgument(w[2], "the row")};
  case Verb::Drag:
    return parseDrag(w);
  case Verb::Key:
    need(w, 2, "key CODE");
    return Key{keyCode(w[1])};
  case Verb::Mouse:
    return parseMouse(w);
  case Verb::Answer:
    return parseAnswer(w);
  case Verb::Panel:
    need(w, 2, "panel \"TITLE\"");
    return Focus{w[1].text};
  case Verb::Close:
    need(w, 1, "close");
    return Close{};
  case Verb::Expect:
    return parseExpect(w);
  }
  // Reached only by a verb that verbNamed knows and no case above handles.
  throw ParseError("unknown action \"" + echoed(w[0].text) + "\"");
}

// "@1150": a click's time, in milliseconds.
bool isTimeWord(const Word &word) {
  // A lone @ is an ordinary word, so key @ still names that character.
  return !word.quoted && word.text.size() > 1 && word.text[0] == '@';
}

double clickTime(const Word &word) {
  double time = 0;
  if (!parseFiniteNumber(std::string_view(word.text).substr(1), time) || time < 0)
    throw ParseError("a click's time is @ and a number of milliseconds, not \"" +
                     echoed(word.text) + "\"");
  return time;
}

// The qualifiers and the time at the end of the line, taken off it.
void takeTrailers(Words &w, ScriptAction &action) {
  // Works from the end and stops at the first word that is no trailer, so order is free: row
  // "Layers" 3 +ctrl @1150 loses @1150, then +ctrl, and stops at 3. Several qualifiers add up,
  // while a second time is an error. A lone + is left for key +.
  while (!w.empty() && !w.back().quoted) {
    const std::string &text = w.back().text;
    std::optional<int> held =
        text.size() > 1 && text[0] == '+' ? heldKeyNamed(text.substr(1)) : std::nullopt;
    if (held) {
      action.held |= *held;
    } else if (isTimeWord(w.back())) {
      if (action.time)
        throw ParseError("a click has one time, not two");
      action.time = clickTime(w.back());
    } else {
      break;
    }
    // Comes last because text refers into the word removed here.
    w.pop_back();
  }
}

ScriptAction parseWords(Words w) {
  ScriptAction action;
  takeTrailers(w, action);
  // The line held nothing but trailers; a time, if there was one, decides the message.
  if (w.empty())
    throw ParseError(action.time ? "@TIME follows an action" : "+ctrl and +shift follow an action");
  action.what = parseAction(w);
  // Asked after parsing, because the kind of action is not known before. Qualifiers have no such
  // limit.
  if (action.time && !isClick(action.what))
    throw ParseError("only a click (row, press, mouse) takes a time, not " + echoed(w[0].text));
  return action;
}

template <typename Value, std::size_t count>
std::optional<Value> named(const std::pair<std::string_view, Value> (&table)[count],
                           std::string_view name) {
  for (const auto &[word, value] : table)
    if (word == name)
      return value;
  return std::nullopt;
}

} // namespace

std::optional<MouseAction> mouseActionNamed(std::string_view name) {
  static const std::pair<std::string_view, MouseAction> actions[] = {
      {"press", MouseAction::press},
      {"move", MouseAction::move},
      {"release", MouseAction::release}};
  return named(actions, name);
}

bool isClick(const ActionKind &what) {
  // Each kind carries its verb as a constant, so the verb table alone decides and a new kind needs
  // no change here.
  return std::visit([](const auto &action) { return verbOf(action.verb).click; }, what);
}

std::optional<ControlRef> parseControlWord(std::string_view word, std::string *error) {
  error->clear();
  try {
    Words words = splitWords(word);
    // Empty text gives no words and is an error here, unlike a blank script line.
    if (words.size() != 1)
      throw ParseError("a control is one word, \"label\", \"label#2\" or kind:Kind#n, not " +
                       echoed(word));
    return control(words[0]);
  } catch (const ParseError &e) {
    *error = e.what();
    return std::nullopt;
  }
}

std::optional<int> parseKeyWord(std::string_view word, std::string *error) {
  error->clear();
  try {
    // The text is not split into words, so a space, a # or a quote is a valid key here; in a
    // script line those three need quotes.
    return keyCode(Word{std::string(word), false});
  } catch (const ParseError &e) {
    *error = e.what();
    return std::nullopt;
  }
}

std::optional<ScriptAction> parseScriptLine(std::string_view line, std::string *error) {
  error->clear();
  try {
    Words words = splitWords(line);
    // Returned with *error still empty, which is how a caller tells a blank line or a comment from
    // a faulty one.
    if (words.empty())
      return std::nullopt;
    return parseWords(std::move(words));
  } catch (const ParseError &e) {
    *error = e.what();
    return std::nullopt;
  }
}

} // namespace simhost
