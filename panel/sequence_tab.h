// The "sequence" tab: adding and replacing key morphs, selecting keys in the
// "Morph List", the interpolation, shifting frames and the tab's rows of the
// shared value handler.
#pragma once

#include "host/host_services.h"

class MixerInstance;
class MorphKey;

// Control events.
void onSequenceAddMorph(LWControlID control, void *userData);
void onSequenceReplaceMorph(LWControlID control, void *userData);
void onMorphListEvent(LWControlID control, void *userData);
void onInterpolationChanged(LWControlID control, void *userData);
void onShiftFrames(LWControlID control, void *userData);

// The tab's rows of onValueChanged; false when the control is not one of them.
bool applySequenceRow(MixerInstance *instance, LWControl *control);

// The interpolation pop-up's entries: 0 none, 1 linear, 2 catmull-rom,
// 3 b-spline, 4 TCB; codes 0, 1, 3, 4, 5.
Interpolation interpolationCode(int entry);
int interpolationEntry(Interpolation code);

// A key's row counts from 0 after the list head; -1 for none.
int rowOfKey(const MixerInstance *instance, const MorphKey *key);
// The key at a row; none below 0 and past the end.
MorphKey *keyAtRow(const MixerInstance *instance, int row);

// Shows the current key's frame, intensity and TCB in the tab's fields.
void showCurrentKey(MixerInstance *instance);
// Sorts the keys by frame, keeps the "Morph List" on the current key's row
// and the evaluated key count up to date.
void keepKeysInOrder(MixerInstance *instance);
