#pragma once
// The kinds of control, from the one table in control_kinds.def: the plug-in's kind name becomes
// a ControlKind once, where the control is made, and every user of the list asks its traits.
#include <string_view>

namespace simhost {

enum class ControlKind {
#define CONTROL_KIND(name, value, look, press, bounded, category) name,
#include "panels/control_kinds.def"
#undef CONTROL_KIND
  Unknown // a name the table does not hold: sized and drawn as a field, set by no action
};

// What a control holds, and so how a script sets it and the dump writes it.
enum class ValueType {
  None,     // nothing (a button, a label): the dump writes null
  Int,      // a whole number
  Bool,     // 0 or 1
  Float,    // a number kept as typed
  Text,     // a line of text
  IntVec,   // three whole numbers
  FloatVec, // three numbers
  Item,     // a scene item, by name
  Choice,   // one of its items, by text or index
  Row,      // a list's rows, by clicks
  Opaque    // an unknown kind: its int is dumped, no action sets it
};

// How a control is sized and drawn.
enum class Look {
  Field,
  Number,
  Edit,
  Slider,
  MiniSlider,
  Check,
  Button,
  Vector,
  Popup,
  ChoiceRow,
  MenuButton,
  List,
  Text,
  Border,
  Canvas
};

// What pressing the control does.
enum class ButtonAction { None, Click, Toggle, Drag };

struct KindTraits {
  std::string_view name;
  ValueType value;
  Look look;
  ButtonAction button;
  bool bounded;
  std::string_view category;
};

const KindTraits &traitsOf(ControlKind kind);
// Unknown for a name the table does not hold.
ControlKind controlKindNamed(std::string_view name);

} // namespace simhost
