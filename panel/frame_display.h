// What the open windows show after the frame moved: the sheet, the current slot's intensity and
// the main panel, redrawn.
#pragma once

class MixerInstance;

void showFrame(MixerInstance *instance);
