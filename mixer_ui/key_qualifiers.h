// Whether Ctrl and Shift are held, as the panel reports them now.
#pragma once

#include "host/host_services.h"

class KeyQualifiers {
public:
  virtual ~KeyQualifiers() = default;
  // Asks the panel for its qualifier bits: 1 Ctrl, 2 Shift.
  void read(LWPanelFuncs *panelFuncs, LWPanelID panel);

  bool ctrlDown = false;
  bool shiftDown = false;
};

// The panel that holds the control, or null.
LWPanelID panelOfControl(LWControl *control);
