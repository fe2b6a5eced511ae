// How a user names a control of the focused panel: by its label, or by its
// kind for an unlabelled one, and which of the controls of that name. Scripts
// write it as "label", "label#2" or kind:PopupControl#1; the dump gives each
// control's reference in the same form, so the page never builds one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace simhost {

struct PanelRecord;
struct ControlRecord;

struct ControlRef {
  std::string name; // the label, or the kind without "kind:"
  bool byKind = false;
  int ordinal = 1; // 1: the first control of that name

  bool operator==(const ControlRef &) const = default;
};

// A reference from a script's word: `text` as written, without its quotes;
// a word in quotes is a label, one not in quotes must be a kind:Kind reference. On failure answers
// nothing and `*error` says why, naming the word.
std::optional<ControlRef> parseControlRef(std::string_view text, bool quoted, std::string *error);

// The reference as a script writes it; parseControlRef reads it back.
std::string formatControlRef(const ControlRef &ref);

// A reference from a label's text ("value#2") or a kind reference
// ("kind:BoolControl#1"); throws ActionError when it is no reference.
ControlRef controlRef(std::string_view text);

// The ordinal-th control of that name in the panel, among the visible ones,
// or among all when `includeHidden`; null when there is none.
ControlRecord *nthControl(const PanelRecord &panel, const ControlRef &ref, bool includeHidden);

// The reference that names this control, as the page and the dump give it:
// counted among the visible controls, or, for a hidden control, among all.
ControlRef referenceTo(const PanelRecord &panel, const ControlRecord &control);

} // namespace simhost
