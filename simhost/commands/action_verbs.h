#pragma once
// The words of the user actions, one table for the script reader and the page's JSON reader: a
// script line starts with the word, a JSON action names it in "do". Each reader switches over
// Verb, so a new verb does not compile until both read it.
#include <optional>
#include <string_view>

namespace simhost {

enum class Verb { Frame, Tab, Set, Press, Row, Drag, Key, Mouse, Answer, Panel, Close, Expect };

struct ActionVerb {
  Verb verb;
  std::string_view word;
  bool click; // a click may carry its time: `@MS` in a script, "time" in JSON
};

// Null for a word that names no action.
const ActionVerb *verbNamed(std::string_view word);
const ActionVerb &verbOf(Verb verb);

// The qualifier keys an action may hold, by the names both readers take ("ctrl", "shift"; a
// script writes them "+ctrl", "+shift"): the key's IQ_ flag.
std::optional<int> heldKeyNamed(std::string_view name);

// A mouse button by its name: true for "right", false for "left".
std::optional<bool> isRightButtonNamed(std::string_view name);

} // namespace simhost
