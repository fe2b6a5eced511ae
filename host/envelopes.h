// The only caller of the host's envelope functions. Without the table (a host that withheld it)
// every call does nothing and answers 0, null or false; so does a call on a null envelope, except
// edit, where a null envelope closes the editor.
#pragma once

#include "host/host_services.h"

namespace envelopes {

// Whether the host gave the table: callers that must leave a value alone without it ask first.
bool available();

LWEnvelopeID create(LWChanGroupID group, const char *name, int type);
void destroy(LWEnvelopeID envelope);
// The envelope's events go to the function with the data.
void watch(LWEnvelopeID envelope, LWEnvEventFunc event, void *data);
bool copy(LWEnvelopeID to, LWEnvelopeID from);
bool load(LWEnvelopeID envelope, const LWLoadState *state);
bool save(LWEnvelopeID envelope, const LWSaveState *state);
double evaluate(LWEnvelopeID envelope, double x);
// Opens the host's curve editor on the envelope (null: closes it); true when it opened.
bool edit(LWChanGroupID group, LWEnvelopeID envelope, void *data);
bool createKey(LWEnvelopeID envelope, double position, double value);
// The key after key (null: the first key); null after the last.
LWEnvKeyframeID nextKey(LWEnvelopeID envelope, LWEnvKeyframeID key);
double keyTime(LWEnvelopeID envelope, LWEnvKeyframeID key);

} // namespace envelopes
