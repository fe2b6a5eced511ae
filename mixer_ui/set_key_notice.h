// The message that a driven-key slot has no channel is shown once per user
// action: a slider's run of events, a press of "set key", a drag on the
// sheet. Whatever else happens (another control, a click in a list, a press
// on the sheet, a new frame) begins a new action.
#pragma once

class MixerInstance;

void resetSetKeyNotice(MixerInstance *instance);
