// Whether Ctrl or Shift is held, read from a panel when a handler needs it, and the Ctrl/Shift
// click rule of the intensity sliders.
#include "panel/key_qualifiers.h"

#include "host/panels.h"
#include "host/services.h"
#include "panel/panel_controls.h"

namespace {

const int ctrlBit = 1;
const int shiftBit = 2;

LWPanelID panelOf(LWControl *control) {
  if (!control)
    return nullptr;
  LWValue value{};
  value.ptr.type = LWT_POINTER;
  control->get(control, CTL_PANEL, &value);
  return static_cast<LWPanelID>(value.ptr.ptr);
}

} // namespace

void KeyQualifiers::read(const LWPanelFuncs *funcs, LWPanelID panel) {
  // Reset first, so an early return leaves no state from a previous read.
  ctrlDown = false;
  shiftDown = false;
  if (!funcs || !panel)
    return;
  int bits = 0;
  funcs->get(panel, PAN_QUALIFIERS, &bits);
  ctrlDown = (bits & ctrlBit) != 0;
  shiftDown = (bits & shiftBit) != 0;
}

int applySliderModifiers(LWControl *control, int value) {
  KeyQualifiers keys;
  keys.read(panels::table(), panelOf(control));
  if (keys.ctrlDown)
    value = 0;
  else if (keys.shiftDown)
    value = 100;
  else
    return value;
  setControlInt(control, value);
  return value;
}
