// The "effectors" tab's behaviour: adding effectors, the list's selection,
// the tab's rows of the shared value handler and the falloff canvas.
#pragma once

#include "host/host_services.h"

class Effector;
class MixerInstance;

// "Add Effector": appends an effector on the picked object and selects it.
void onAddEffector(LWControlID control, void *userData);
// A click in the "Effectors List" selects the effector of that row.
void onEffectorListEvent(LWControlID control, void *userData);

// Row 0 is the first effector; a row below 0 or past the end has none.
Effector *effectorAtRow(const MixerInstance *instance, int row);
// The row of the effector, -1 when it is not in the list.
int rowOfEffector(const MixerInstance *instance, const Effector *effector);
// Brings the tab in line with currentEffector: the list marks its row, the
// sliders show its values (or are ghosted without one), the canvas its curve.
void showCurrentEffector(MixerInstance *instance);

// The tab's rows of onValueChanged; false when the control is not the tab's.
bool applyEffectorsRow(MixerInstance *instance, LWControl *control);

// The falloff canvas's draw callback, and the row (0 at the top, height at
// the bottom) that it plots at column x of a curve width columns wide.
void drawFalloffCanvas(LWControlID control, void *userData, DrMode mode);
int falloffCurveRow(const Effector *effector, int x, int width, int height);
