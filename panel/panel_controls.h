// Thin helpers over the host's control functions: values travel as LWValue
// records tagged with their type, and every helper ignores a null control.
#pragma once

#include "host/host_services.h"

class MixerInstance;

MixerInstance *instanceFromUserData(void *userData);

// Adds a control with the instance as user data and the event hook (may be
// null); answers null when the host gives no control.
LWControl *addKovaControl(LWPanelID panel, const char *kind, LWPanControlDesc &desc,
                          const char *label, MixerInstance *instance, LWCtlEventHook event);

int controlInt(LWControl *control);
void setControlInt(LWControl *control, int value);
void setControlVector(LWControl *control, double a, double b, double c);
// Copies at most size - 1 bytes of the control's text into buffer.
void readControlText(LWControl *control, char *buffer, int size);
void setControlText(LWControl *control, const char *text);
int controlAttribute(LWControl *control, cTag tag);
void setControlPosition(LWControl *control, int x, int y);
void setControlWidth(LWControl *control, int width);
void drawControl(LWControl *control, DrMode mode);

// The field of a label-aligned control begins at x 65, whatever its label.
void placeLabelAligned(LWControl *control, int y);

// The draw callback of a canvas, called whenever the host draws it.
void setControlDrawHook(LWControl *control, LWCtlDrawHook hook);
