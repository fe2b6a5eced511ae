// What the host's curve editor and texture editor were last opened on by a
// mixer block, so that neither is left showing a curve or a texture that the
// mixer destroys.
#pragma once

#include "host/host_services.h"

class MixerInstance;

void showEnvelopeInEditor(MixerInstance *instance, LWEnvelopeID envelope);
// Before an envelope is destroyed for a replacement: when the editor shows
// it, the editor moves to the replacement, or, when there is none, to the
// instance's channel group with no envelope.
void envelopeReplaced(MixerInstance *instance, LWEnvelopeID old, LWEnvelopeID replacement);
// Before a mask texture is destroyed: the texture editor closes when it
// shows it.
void maskTextureDestroyed(MixerInstance *instance, LWTextureID texture);
