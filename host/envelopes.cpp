// The envelope service behind one set of calls, each owning the check for a withheld table.
#include "host/envelopes.h"

#include "host/services.h"

namespace envelopes {
namespace {

// Read afresh on each call, because activation overwrites the slot; a cached pointer could outlive
// its table.
LWEnvelopeFuncs *table() {
  return g_host.envelopeFuncs;
}

} // namespace

bool available() {
  return table() != nullptr;
}

LWEnvelopeID create(LWChanGroupID group, const char *name, int type) {
  return table() ? table()->create(group, name, type) : nullptr;
}

// Also checks the destroy entry itself, so a table without one leaves the envelope alone.
void destroy(LWEnvelopeID envelope) {
  if (envelope && table() && table()->destroy)
    table()->destroy(envelope);
}

void watch(LWEnvelopeID envelope, LWEnvEventFunc event, void *data) {
  if (envelope && table())
    table()->setEnvEvent(envelope, event, data);
}

// The host answers with an error, null for success, hence the negation. False covers a null
// handle, a missing table and a host error alike, and the error text is dropped; load and save
// follow the same pattern.
bool copy(LWEnvelopeID to, LWEnvelopeID from) {
  return to && from && table() && !table()->copy(to, from);
}

bool load(LWEnvelopeID envelope, const LWLoadState *state) {
  return envelope && table() && !table()->load(envelope, state);
}

bool save(LWEnvelopeID envelope, const LWSaveState *state) {
  return envelope && table() && !table()->save(envelope, state);
}

double evaluate(LWEnvelopeID envelope, double x) {
  return envelope && table() ? table()->evaluate(envelope, x) : 0.0;
}

// The envelope goes through unchecked because null is a meaningful request here.
bool edit(LWChanGroupID group, LWEnvelopeID envelope, void *data) {
  return table() && table()->edit(group, envelope, 0, data) != 0;
}

bool createKey(LWEnvelopeID envelope, double position, double value) {
  return envelope && table() && table()->createKey(envelope, position, value);
}

LWEnvKeyframeID nextKey(LWEnvelopeID envelope, LWEnvKeyframeID key) {
  return envelope && table() ? table()->nextKey(envelope, key) : nullptr;
}

// The time starts at 0.0 and stays so when nothing can be read, so a caller cannot tell that from
// a key at time zero.
double keyTime(LWEnvelopeID envelope, LWEnvKeyframeID key) {
  double time = 0.0;
  if (envelope && key && table())
    table()->keyGet(envelope, key, LWKEY_TIME, &time);
  return time;
}

} // namespace envelopes
