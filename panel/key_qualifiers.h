// Whether Ctrl or Shift is held, read from a panel when a handler needs it,
// and the Ctrl/Shift click rule of the intensity sliders.
#pragma once

#include "host/host_services.h"

class KeyQualifiers {
public:
  virtual ~KeyQualifiers() = default;

  // Asks the panel for its keyboard qualifiers; both stay false without
  // services or panel.
  void read(const LWPanelFuncs *funcs, LWPanelID panel);

  bool ctrlDown = false;
  bool shiftDown = false;
};

// Ctrl held: the slider goes to 0; else Shift held: to 100; otherwise the
// reported value stands. Answers the value to use.
int applySliderModifiers(LWControl *control, int value);
