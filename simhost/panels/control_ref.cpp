// Control references: read from a script's word, written for the dump, and
// resolved in a panel, each in one place.
#include "panels/control_ref.h"

#include <charconv>

#include "panels/echoed_word.h"
#include "panels/panel_model.h"
#include "panels/user_actions.h"

namespace simhost {

namespace {

constexpr std::string_view kindPrefix = "kind:";

// Where a trailing "#digits" begins, or npos.
std::size_t ordinalMark(std::string_view text) {
  // The last "#" counts, so "a#1#2" splits before "#2". A "#" with nothing or a non-digit after it
  // belongs to the name.
  std::size_t hash = text.rfind('#');
  if (hash == std::string_view::npos || hash + 1 == text.size() ||
      text.find_first_not_of("0123456789", hash + 1) != std::string_view::npos)
    return std::string_view::npos;
  return hash;
}

// Escapes quotes and backslashes, so the label a"b is written "a\"b".
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

const std::string &nameOf(const ControlRecord &control, bool byKind) {
  return byKind ? control.kind : control.label;
}

bool hasKindPrefix(std::string_view text) {
  return text.substr(0, kindPrefix.size()) == kindPrefix;
}

} // namespace

// A word in quotes is always a label, even one that begins with "kind:":
// the formatter quotes every label, so only that reading survives a round trip.
std::optional<ControlRef> parseControlRef(std::string_view text, bool quoted, std::string *error) {
  bool byKind = !quoted && hasKindPrefix(text);
  if (!quoted && !byKind) {
    *error = "a control is \"label\", \"label#2\" or kind:Kind#n, not " + echoed(text);
    return std::nullopt;
  }
  ControlRef ref;
  ref.byKind = byKind;
  std::string_view name = text;
  if (std::size_t hash = ordinalMark(text); hash != std::string_view::npos) {
    const char *end = text.data() + text.size();
    auto [rest, failure] = std::from_chars(text.data() + hash + 1, end, ref.ordinal);
    if (failure != std::errc() || ref.ordinal < 1) {
      *error = "bad control number in \"" + echoed(text) + "\"";
      return std::nullopt;
    }
    name = text.substr(0, hash);
  }
  ref.name = std::string(byKind ? name.substr(kindPrefix.size()) : name);
  return ref;
}

// Ordinal 1 is normally left out. A first control labelled "Take#2" is written "Take#2#1", since
// "Take#2" would be read back as the second "Take".
std::string formatControlRef(const ControlRef &ref) {
  std::string text = ref.byKind ? std::string(kindPrefix) + ref.name : ref.name;
  // A label that itself ends in "#digits" keeps its own number apart.
  if (ref.ordinal != 1 || ordinalMark(text) != std::string::npos)
    text += "#" + std::to_string(ref.ordinal);
  return ref.byKind ? text : quoted(text);
}

ControlRef controlRef(std::string_view text) {
  std::string error;
  std::optional<ControlRef> ref = parseControlRef(text, !hasKindPrefix(text), &error);
  if (!ref)
    throw ActionError(error);
  return *ref;
}

// The ordinal is counted last in the condition, so only controls of the right name and visibility
// advance it.
ControlRecord *nthControl(const PanelRecord &panel, const ControlRef &ref, bool includeHidden) {
  int seen = 0;
  for (const auto &control : panel.controls)
    if (nameOf(*control, ref.byKind) == ref.name && (includeHidden || !control->hidden) &&
        ++seen == ref.ordinal)
      return control.get();
  return nullptr;
}

// Counting starts at 0 because the loop counts the control itself before it stops. For a visible
// control hidden namesakes are skipped, which matches nthControl without includeHidden.
ControlRef referenceTo(const PanelRecord &panel, const ControlRecord &control) {
  ControlRef ref{control.label.empty() ? control.kind : control.label, control.label.empty(), 0};
  for (const auto &other : panel.controls) {
    bool counted = !other->hidden || control.hidden;
    if (counted && nameOf(*other, ref.byKind) == ref.name)
      ++ref.ordinal;
    if (other.get() == &control)
      break;
  }
  return ref;
}

} // namespace simhost
