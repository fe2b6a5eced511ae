// Reading user actions without a panel: script lines and the page's JSON
// into typed actions (or the exact message), and control references
// written and read back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "commands/action_json.h"
#include "commands/script_action.h"

namespace {

using namespace simhost;
using nlohmann::json;

// Checks the two readers of user actions, parseScriptLine for text and parseJsonAction for JSON,
// which both give a ScriptAction or an error text. Script lines are compared with actions built by
// hand through label, kind and act. The JSON bodies are then compared with what parsed() makes of
// an equivalent script line, so those tests lean on the script reader being right. Control
// references are checked separately, in both directions between ControlRef and text. The tables of
// bad input compare whole messages, so rewording one means changing its row here too.
ControlRef label(const std::string &name, int ordinal = 1) {
  return {name, false, ordinal};
}

// Differs from label() only in the second field, which keeps the two forms apart even when name
// and number agree: kind("PopupControl", 2) is written kind:PopupControl#2, without quotes.
// Numbers count from 1, and 1 is what a reference without a number means.
ControlRef kind(const std::string &name, int ordinal = 1) {
  return {name, true, ordinal};
}

// The held keys are bits joined with |, so +ctrl and +shift together are IQ_CTRL | IQ_SHIFT. A
// missing time is nullopt, which does not compare equal to a time of 0, so a line without @ must
// leave the field empty.
ScriptAction act(ActionKind what, int held = 0, std::optional<double> time = std::nullopt) {
  return {std::move(what), held, time};
}

// For lines that must hold an action. If the reader gives none, the failure is recorded with its
// error text and a default action is returned, so the caller can go on to its next row without
// touching an empty optional. A blank line counts as a failure here, though the reader itself
// accepts it.
ScriptAction parsed(const std::string &line) {
  std::string error;
  std::optional<ScriptAction> action = parseScriptLine(line, &error);
  EXPECT_TRUE(action) << line << ": " << error;
  return action.value_or(ScriptAction{});
}

// The expected action is compared as a whole, so a stray held key or click time fails the row as
// surely as a wrong control.
struct LineCase {
  std::string line;
  ScriptAction action;
};

// Some rows fix how a word is split. In "Key #2#1" only the last # and its digits are the number,
// leaving the label "Key #2". In "x==" the first = ends the field name, leaving "=" as the value.
// A sign may stand before 0x, so -0x10 is -16. Held keys and the time may be mixed in any order at
// the end of a line.
TEST(ScriptLine, EachLineReadsAsItsTypedAction) {
  using Xyz = std::array<double, 3>;
  // The form of the words after the control decides the type of the value: one number is a double,
  // a quoted text a string, three numbers an Xyz, and #1 a ChoiceIndex. So # has two roles, since
  // a # followed by a space starts a comment in the close row. A lone @ after key is likewise the
  // character, not a click time.
  const LineCase cases[] = {
      {"frame 12", act(Frame{12})},
      {"frame -0x10", act(Frame{-16})},
      {"tab \"common\"", act(Tab{"common"})},
      {"set \"intensity\" 80", act(SetValue{label("intensity"), 80.0})},
      {"set \"name\" \"say \\\"hi\\\"\"", act(SetValue{label("name"), std::string("say \"hi\"")})},
      {"set kind:PopupControl#2 #1", act(SetValue{kind("PopupControl", 2), ChoiceIndex{1}})},
      {"set \"position\" 1 2.5 -3", act(SetValue{label("position"), Xyz{1, 2.5, -3}})},
      {"set \"Key #2#1\" 3", act(SetValue{label("Key #2"), 3.0})},
      // In quotes a word is a label, even one that begins with "kind:".
      {"set \"kind:BoolControl#2\" 1", act(SetValue{label("kind:BoolControl", 2), 1.0})},
      {"press \"make group\" +ctrl", act(Press{label("make group")}, IQ_CTRL)},
      {"press \"u\" @20.5", act(Press{label("u")}, 0, 20.5)},
      {"row \"Morph Mixer List\" 2 @1150 +shift",
       act(ClickRow{label("Morph Mixer List"), 2}, IQ_SHIFT, 1150)},
      {"row \"Morph List#2\" 0 +ctrl @1000 +shift",
       act(ClickRow{label("Morph List", 2), 0}, IQ_CTRL | IQ_SHIFT, 1000)},
      {"drag \"shift frames\" 10 -20", act(Drag{label("shift frames"), {10, -20}})},
      {"key delete", act(Key{LWDK_DELETE})},
      {"key \"c\" +ctrl", act(Key{'c'}, IQ_CTRL)},
      {"key 0x20", act(Key{0x20})},
      {"key @", act(Key{'@'})},
      {"mouse press 10 20 right @5", act(Mouse{MouseAction::press, 10, 20, true}, 0, 5)},
      {"mouse release 3 4", act(Mouse{MouseAction::release, 3, 4, false})},
      {"answer ok \"group name=pair\" \"x==\"",
       act(Answer{true, {{"group name", "pair"}, {"x", "="}}})},
      {"answer cancel", act(Answer{false, {}})},
      {"panel \"kovaSheet\"", act(Focus{"kovaSheet"})},
      {"close   # and a comment", act(Close{})},
      {"expect \"blend\" value 50", act(ExpectValue{label("blend"), 50.0})},
      {"expect \"tabs\" value \"mixer\"", act(ExpectValue{label("tabs"), std::string("mixer")})},
      {"expect \"p\" value 1 2 3", act(ExpectValue{label("p"), Xyz{1, 2, 3}})},
      {"expect \"name\" state hidden", act(ExpectState{label("name"), ControlState::hidden})},
      {"expect \"List\" cell -1 0 \"name\"", act(ExpectCell{label("List"), -1, 0, "name"})},
      {"expect message \"hi there\"", act(ExpectMessage{"hi there"})},
  };
  for (const LineCase &c : cases)
    EXPECT_EQ(parsed(c.line), c.action) << c.line;
}

TEST(ScriptLine, BlankLinesAndCommentsAreNoAction) {
  for (const char *line : {"", "   \t", "# tab \"common\"", "  # press \"u\""}) {
    // Starting with a text in it shows that the reader clears the error. Blank lines and faulty
    // lines both give an empty optional, so the empty error is what tells "nothing to do" from
    // "wrong".
    std::string error = "stale";
    EXPECT_FALSE(parseScriptLine(line, &error)) << line;
    EXPECT_EQ(error, "") << line;
  }
}

// The message is compared by its content and in full, since the error on the other side is a
// std::string.
struct BadLine {
  const char *line;
  const char *message;
};

// The message names the word at fault; the words are read before any
// control is looked for, so a line with two faults reports the same one
// whatever the panels hold.
TEST(ScriptLine, EveryBadLineGivesItsExactMessage) {
  // Neighbouring rows mark where one message gives way to another. The value #x1 gets the usage
  // text, as if no value were there, while #1x is taken for an index and faulted as "1x". A quoted
  // "2" is refused as a row although its text is a number. Control numbers fail at both ends: 0 is
  // below the first, and 99999999999 does not fit a 32-bit int. An expect value with nothing after
  // it gets the general usage, but one with two numbers gets the narrower one, because only one or
  // three make a value.
  const BadLine cases[] = {
      {"jump 3", "unknown action \"jump\""},
      {"\"tab\" x", "a line starts with an action, not a quoted text"},
      {"set \"name", "a quoted text is not closed"},
      {"set intensity 3", "a control is \"label\", \"label#2\" or kind:Kind#n, not intensity"},
      {"set \"a#0\" 3", "bad control number in \"a#0\""},
      {"press \"a#99999999999\"", "bad control number in \"a#99999999999\""},
      {"set \"no such\" x", "the value must be a number, not \"x\""},
      {"set \"x\" 1 2", "usage: set CONTROL VALUE (a number, \"text\", X Y Z or #index)"},
      {"set \"p\" 1 y 3", "Y must be a number, not \"y\""},
      {"set \"c\" #x1", "usage: set CONTROL VALUE (a number, \"text\", X Y Z or #index)"},
      {"set \"c\" #1x", "the item index must be a whole number, not \"1x\""},
      {"row \"L\" x", "the row must be a whole number, not \"x\""},
      {"row \"L\" \"2\"", "the row must be a whole number, not \"2\""},
      {"frame 3 @100", "only a click (row, press, mouse) takes a time, not frame"},
      {"set \"x\" 3 @100", "only a click (row, press, mouse) takes a time, not set"},
      {"row \"L\" 2 @soon", "a click's time is @ and a number of milliseconds, not \"@soon\""},
      {"row \"L\" 2 @-5", "a click's time is @ and a number of milliseconds, not \"@-5\""},
      {"row \"L\" 2 @1 @2", "a click has one time, not two"},
      {"+ctrl", "+ctrl and +shift follow an action"},
      {"@100", "@TIME follows an action"},
      {"drag \"shift frames\" 1 x", "the drag distance must be a whole number, not \"x\""},
      {"mouse drag 1 2", "mouse press, move or release, not drag"},
      {"mouse press 1 2 middle", "the mouse button is left or right, not middle"},
      {"key ctrlz", "a key is one character, 0xNN or a key name, not \"ctrlz\""},
      {"answer ok pair", "a field of the answer is \"field=value\" after ok"},
      {"answer cancel \"a=b\"", "a field of the answer is \"field=value\" after ok"},
      {"expect \"x\" value",
       "usage: expect CONTROL value|state|cell ... or expect message \"text\""},
      {"expect \"x\" value 1 2", "usage: expect CONTROL value V"},
      {"expect \"x\" colour red", "expect value, state or cell, not colour"},
      {"expect \"x\" state bright", "a state is shown, hidden or ghosted, not bright"},
      {"expect \"L\" cell 0 \"1\" \"a\"", "COLUMN must be a whole number, not \"1\""},
      {"expect message", "usage: expect CONTROL value|state|cell ... or expect message \"text\""},
      {"close now", "usage: close"},
  };
  for (const BadLine &c : cases) {
    // A fresh string for each row keeps the message of an earlier row from passing for this one.
    std::string error;
    EXPECT_FALSE(parseScriptLine(c.line, &error)) << c.line;
    EXPECT_EQ(error, c.message) << c.line;
  }
}

// The one form the dump gives and scripts write, read back to the same
// reference; a label ending in "#digits" keeps them as its own.
TEST(ControlReference, IsWrittenInTheScriptsFormAndReadBack) {
  // The number 1 is left out unless the label itself ends in # and digits. "Key #2" therefore
  // needs its #1: without it the text would read back as the second control of a shorter label. A
  // bare "#" has no digits after it and needs nothing. Quotes and backslashes inside a label get a
  // backslash in front, so that the closing quote can be found.
  const std::pair<ControlRef, const char *> cases[] = {
      {label("intensity"), "\"intensity\""},
      {label("value", 2), "\"value#2\""},
      {label("Key #2"), "\"Key #2#1\""},
      {label("a#0", 3), "\"a#0#3\""},
      {label("say \"hi\" \\ bye"), "\"say \\\"hi\\\" \\\\ bye\""},
      {label("#"), "\"#\""},
      // In quotes "kind:" is part of a label, however the rest reads.
      {label("kind:A B"), "\"kind:A B\""},
      {label("kind:NumControl", 2), "\"kind:NumControl#2\""},
      {kind("PopupControl"), "kind:PopupControl"},
      {kind("NumControl", 12), "kind:NumControl#12"},
  };
  for (const auto &[ref, text] : cases) {
    // Writing and reading are each held to the same fixed text, so a matching mistake in both
    // functions cannot cancel out as it could in a plain round trip.
    EXPECT_EQ(formatControlRef(ref), text);
    std::string error;
    EXPECT_EQ(parseControlWord(text, &error), ref) << text << ": " << error;
  }
}

// The page's JSON form reads as the script line that says the same.
TEST(JsonAction, EachFormReadsAsTheScriptLineThatSaysTheSame) {
  // A control is given as the same word a script would use, with its quotes, so the JSON string
  // holds escaped quotes around intensity. The key "#" is paired with 0x23, its character code,
  // because # has a meaning of its own in a script line. The order of the held list does not
  // matter, since both names end up as bits of one number. A mouse action without a button equals
  // the script line that names none.
  const std::pair<const char *, const char *> cases[] = {
      {R"({"do": "frame", "frame": 3})", "frame 3"},
      {R"({"do": "tab", "tab": "mixer"})", "tab \"mixer\""},
      {R"({"do": "set", "control": "\"intensity\"", "value": 80, "held": ["ctrl"]})",
       "set \"intensity\" 80 +ctrl"},
      {R"({"do": "set", "control": "\"name\"", "value": "face"})", "set \"name\" \"face\""},
      {R"({"do": "set", "control": "kind:PopupControl#2", "value": {"index": 1}})",
       "set kind:PopupControl#2 #1"},
      {R"({"do": "set", "control": "\"p\"", "value": [1, 2.5, -3]})", "set \"p\" 1 2.5 -3"},
      {R"({"do": "press", "control": "\"make group\""})", "press \"make group\""},
      {R"({"do": "row", "control": "\"Morph Mixer List#2\"", "row": 2, "time": 1150,
           "held": ["shift", "ctrl"]})",
       "row \"Morph Mixer List#2\" 2 +ctrl +shift @1150"},
      {R"({"do": "drag", "control": "\"shift frames\"", "distances": [10, -20]})",
       "drag \"shift frames\" 10 -20"},
      {R"({"do": "key", "key": "delete"})", "key delete"},
      {R"({"do": "key", "key": "#"})", "key 0x23"},
      {R"({"do": "mouse", "mouse": "press", "x": 1, "y": 2, "button": "right", "time": 9})",
       "mouse press 1 2 right @9"},
      {R"({"do": "mouse", "mouse": "move", "x": 1, "y": 2})", "mouse move 1 2"},
      {R"({"do": "answer", "ok": true, "fields": {"group name": "pair"}})",
       "answer ok \"group name=pair\""},
      {R"({"do": "answer", "ok": false})", "answer cancel"},
      {R"({"do": "panel", "panel": "kovaSheet"})", "panel \"kovaSheet\""},
      {R"({"do": "close"})", "close"},
      {R"({"do": "expect", "control": "\"blend\"", "value": 50})", "expect \"blend\" value 50"},
      {R"({"do": "expect", "control": "\"n\"", "state": "ghosted"})", "expect \"n\" state ghosted"},
      {R"({"do": "expect", "control": "\"L\"", "cell": [-1, 0], "text": "name"})",
       "expect \"L\" cell -1 0 \"name\""},
      {R"({"do": "expect", "message": "hi"})", "expect message \"hi\""},
  };
  for (const auto &[body, line] : cases) {
    std::string error;
    std::optional<ScriptAction> action = parseJsonAction(json::parse(body), &error);
    // This has to stop the test, because the next line dereferences the action.
    ASSERT_TRUE(action) << body << ": " << error;
    EXPECT_EQ(*action, parsed(line)) << body;
  }
}

// The bodies are all well-formed JSON, since json::parse would throw on anything else before the
// reader saw it. What is wrong is the shape, a type or a name.
TEST(JsonAction, AMalformedActionNamesTheField) {
  // A row of "2", 2.5 or 5000000000 gets one and the same message: the last is whole but beyond
  // 2147483647, the largest 32-bit int. Faults in a control word carry the script reader's message
  // behind the field name. For a value, [1, 2] has the wrong length and gets the general message,
  // while [1, "2", 3] has the right length and gets the one about its numbers. Unknown fields are
  // refused, not skipped, so a misspelt name is reported.
  const std::pair<const char *, const char *> cases[] = {
      {R"([1, 2])", "an action is an object such as {\"do\": \"press\", \"control\": ...}"},
      {R"({"control": "\"x\""})", "the action has no \"do\""},
      {R"({"do": 3})", "\"do\" is a text"},
      {R"({"do": "jump"})", "\"do\" is no action: \"jump\""},
      {R"({"do": "row", "control": "\"L\"", "row": "2"})", "\"row\" is a whole number"},
      {R"({"do": "row", "control": "\"L\"", "row": 2.5})", "\"row\" is a whole number"},
      {R"({"do": "row", "control": "\"L\"", "row": 5000000000})", "\"row\" is a whole number"},
      {R"({"do": "row", "control": "\"L\""})", "the action has no \"row\""},
      {R"({"do": "press", "control": "intensity"})",
       "\"control\": a control is \"label\", \"label#2\" or kind:Kind#n, not intensity"},
      {R"({"do": "press", "control": "\"a\" \"b\""})",
       "\"control\": a control is one word, \"label\", \"label#2\" or kind:Kind#n, not \"a\" "
       "\"b\""},
      {R"({"do": "press", "control": "\"a#0\""})", "\"control\": bad control number in \"a#0\""},
      {R"({"do": "set", "control": "\"x\"", "value": true})",
       "\"value\" is a number, a text, [x, y, z] or {\"index\": n}"},
      {R"({"do": "set", "control": "\"x\"", "value": [1, 2]})",
       "\"value\" is a number, a text, [x, y, z] or {\"index\": n}"},
      {R"({"do": "set", "control": "\"x\"", "value": [1, "2", 3]})",
       "\"value\" is [x, y, z] of finite numbers"},
      {R"({"do": "set", "control": "\"x\"", "value": {"index": "1"}})",
       "\"value\": \"index\" is a whole number"},
      {R"({"do": "frame", "frame": 3, "time": 5})",
       "\"time\": only a click (row, press, mouse) takes a time, not frame"},
      {R"({"do": "press", "control": "\"x\"", "time": "now"})", "\"time\" is a finite number"},
      {R"({"do": "press", "control": "\"x\"", "held": ["alt"]})",
       "\"held\" holds \"ctrl\" and \"shift\", not \"alt\""},
      {R"({"do": "press", "control": "\"x\"", "held": "ctrl"})",
       "\"held\" is a list of \"ctrl\" and \"shift\""},
      {R"({"do": "press", "control": "\"x\"", "colour": 1})", "the action takes no \"colour\""},
      {R"({"do": "key", "key": "ctrlz"})",
       "\"key\": a key is one character, 0xNN or a key name, not \"ctrlz\""},
      {R"({"do": "mouse", "mouse": "drag", "x": 1, "y": 2})",
       "\"mouse\" is press, move or release, not \"drag\""},
      {R"({"do": "answer", "ok": "yes"})", "\"ok\" is true or false"},
      {R"({"do": "answer", "ok": true, "fields": {"name": 3}})", "\"fields\": \"name\" is a text"},
      {R"({"do": "drag", "control": "\"d\"", "distances": []})",
       "\"distances\" is a list of whole numbers"},
      {R"({"do": "expect", "control": "\"n\"", "state": "bright"})",
       "\"state\" is shown, hidden or ghosted, not \"bright\""},
  };
  for (const auto &[body, message] : cases) {
    std::string error;
    EXPECT_FALSE(parseJsonAction(json::parse(body), &error)) << body;
    // Matching the full text also proves which fault was found, which an empty result alone would
    // not show.
    EXPECT_EQ(error, message) << body;
  }
}

} // namespace
