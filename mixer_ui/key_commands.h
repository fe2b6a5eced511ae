// The keys of the main panel and the group panel: Delete removes the
// selected key, effector, slot or group member; "c" copies the selected keys
// or slots into the instance's clipboard; "v" pastes it. What a key does
// follows the main panel's current tab; only Delete tells the panels apart.
#pragma once

#include "host/host_services.h"

class MixerInstance;

// The panels' key callback; answers 1 when the key was one of the three.
// Only the key code's low eight bits count, so upper-case letters do nothing.
int onKey(LWPanelID panel, void *userData, LWDualKey key);

void deleteSelected(MixerInstance *instance, bool fromGroupPanel);
void copySelection(MixerInstance *instance);
void pasteClipboard(MixerInstance *instance);
