// The envelopes a slot's values come from: created, named and watched.
#pragma once

#include "host/host_services.h"
#include "model/mixer_codes.h"

class MixerInstance;
class MixerSlot;

// A new envelope in the object's channel group named
// KV<serial>:<K: or D:><morph name>:<envelopeSerial>, watched by onEnvelopeEvent.
LWEnvelopeID makeEnvelope(MixerInstance *instance, SlotSource kind, const char *morphName);

// Called with each old envelope and its copy before the old one is destroyed.
typedef void (*EnvelopeReplacedHook)(MixerInstance *instance, LWEnvelopeID old,
                                     LWEnvelopeID replacement);

// Replaces each envelope of the slot by a copy made under its current name.
void renameEnvelopes(MixerInstance *instance, MixerSlot *slot,
                     EnvelopeReplacedHook beforeDestroy = nullptr);

// Where the slot's driven-key envelope is read at the time: the driver
// channel's value, or the driver's own rotation when a controller overrides
// that rotation channel. 0 without a driver channel.
double driverInput(const MixerSlot *slot, double time);

// The envelope event callback: asks the host to re-evaluate the instance.
int onEnvelopeEvent(void *instance, LWEnvelopeID envelope, LWEnvEvent event, void *eventData);
