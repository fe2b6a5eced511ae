/*
 * Finds the panel that holds a slider, asks it for Ctrl and Shift, and settles the value a slider
 * event stands for.
 */
#include "mixer_ui/key_qualifiers.h"

#include "host/services.h"
#include "mixer_ui/mixer_block.h"
#include "panel/panel_controls.h"

void KeyQualifiers::read(LWPanelFuncs *panelFuncs, LWPanelID panel) {
  // Stays 0 without panel functions or a panel, so both keys then count as released.
  int bits = 0;
  if (panelFuncs && panel)
    panelFuncs->get(panel, PAN_QUALIFIERS, &bits);
  ctrlDown = (bits & IQ_CTRL) != 0;
  shiftDown = (bits & IQ_SHIFT) != 0;
}

LWPanelID panelOfControl(LWControl *control) {
  if (!control)
    return nullptr;
  LWValue value{};
  value.ptr.type = LWT_POINTER;
  control->get(control, CTL_PANEL, &value);
  return static_cast<LWPanelID>(value.ptr.ptr);
}

int applySliderModifiers(LWControl *slider, int value) {
  KeyQualifiers keys;
  keys.read(g_host.panelFuncs, panelOfControl(slider));
  // Ctrl is tested first, so it wins when both are held. The slider is set too, so that it shows
  // the value returned.
  if (keys.ctrlDown) {
    setControlInt(slider, 0);
    return 0;
  }
  if (keys.shiftDown) {
    setControlInt(slider, 100);
    return 100;
  }
  return value;
}
