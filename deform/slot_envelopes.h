// The envelopes a slot's values come from: created, named and watched.
#pragma once

#include "host/host_services.h"

class MixerInstance;
class MixerSlot;

// Slot envelope kinds, also the slot's modes.
const int keyframeEnvelope = 0;
const int drivenEnvelope = 1;

// A new envelope in the object's channel group named
// KV<serial>:<K: or D:><morph name>:<envelopeSerial>, watched by onEnvelopeEvent.
LWEnvelopeID makeEnvelope(MixerInstance *instance, int kind, const char *morphName);

// Replaces each envelope of the slot by a copy made under its current name.
void renameEnvelopes(MixerInstance *instance, MixerSlot *slot);

// The envelope event callback: asks the host to re-evaluate the instance.
int onEnvelopeEvent(void *instance, LWEnvelopeID envelope, LWEnvEvent event, void *eventData);
