// The table of action words, held keys and mouse buttons the two action readers share.
#include "commands/action_verbs.h"

#include "host/host_services.h"

namespace simhost {

namespace {

// Looks up the words of the user actions by scanning small constant tables. The lookups by name
// match the exact spelling, so "Press" finds no verb, and they answer null or an empty optional
// instead of throwing, which leaves the error text to the caller. verbOf goes the other way, from
// a Verb to its row. The rows live as long as the program, so the pointers and references handed
// out stay valid.
constexpr ActionVerb verbs[] = {
    {Verb::Frame, "frame", false}, {Verb::Tab, "tab", false},     {Verb::Set, "set", false},
    {Verb::Press, "press", true},  {Verb::Row, "row", true},      {Verb::Drag, "drag", false},
    {Verb::Key, "key", false},     {Verb::Mouse, "mouse", true},  {Verb::Answer, "answer", false},
    {Verb::Panel, "panel", false}, {Verb::Close, "close", false}, {Verb::Expect, "expect", false},
};

constexpr std::pair<std::string_view, int> heldKeys[] = {{"ctrl", IQ_CTRL}, {"shift", IQ_SHIFT}};

constexpr std::pair<std::string_view, bool> buttons[] = {{"left", false}, {"right", true}};

} // namespace

const ActionVerb *verbNamed(std::string_view word) {
  for (const ActionVerb &verb : verbs)
    if (verb.word == word)
      return &verb;
  return nullptr;
}

const ActionVerb &verbOf(Verb verb) {
  for (const ActionVerb &row : verbs)
    if (row.verb == verb)
      return row;
  return verbs[0]; // every Verb has its row
}

std::optional<int> heldKeyNamed(std::string_view name) {
  for (const auto &[word, flag] : heldKeys)
    if (word == name)
      return flag;
  return std::nullopt;
}

// Test whether the optional holds a value before reading it: "left" gives one that holds false, an
// unknown name gives an empty one.
std::optional<bool> isRightButtonNamed(std::string_view name) {
  for (const auto &[word, right] : buttons)
    if (word == name)
      return right;
  return std::nullopt;
}

} // namespace simhost
