// The envelope the host's curve editor was last opened on by a mixer block.
#pragma once

#include "host/host_services.h"

class MixerInstance;

void showEnvelopeInEditor(MixerInstance *instance, LWEnvelopeID envelope);
// Before an envelope is destroyed for a replacement: when the editor shows
// it, the editor moves to the replacement (or lets go when there is none).
void envelopeReplaced(MixerInstance *instance, LWEnvelopeID old, LWEnvelopeID replacement);
