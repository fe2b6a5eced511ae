// The envelope service: envelopes the plug-in creates, keys, evaluates, edits, loads and saves.
#include <cmath>

#include "host.h"
#include "scene/envelope.h"
#include "services/envelope_state.h"
#include "services/handles.h"
#include "services/service_tables.h"

namespace simhost {

namespace {

// Null for a null handle and also for a channel that holds no envelope, so callers need one test
// for both.
Envelope *curveOf(LWEnvelopeID id) {
  Channel *channel = fromEnvelopeHandle(id);
  return channel ? channel->envelope.get() : nullptr;
}

// The handle is the address of the key itself; keyIndex gives it back to the curve to find the
// key's position.
LWEnvKeyframeID toKeyHandle(const Envelope::Key &key) {
  return reinterpret_cast<LWEnvKeyframeID>(const_cast<Envelope::Key *>(&key));
}

// It accepts a null curve or key and answers nullopt, so callers can pass curveOf's result without
// testing it first.
std::optional<std::size_t> keyIndex(const Envelope *curve, LWEnvKeyframeID key) {
  if (!curve || !key)
    return std::nullopt;
  return curve->indexOf(*reinterpret_cast<const Envelope::Key *>(key));
}

LWEnvelopeID create(LWChanGroupID group, const char *name, int) {
  Host *host = Host::current();
  // A null group means the current host's root group. Creation fails only when there is neither a
  // group nor a host.
  ChannelGroup *owner = group ? fromHandle(group) : host ? &host->scene().rootGroup() : nullptr;
  if (!owner)
    return nullptr;
  Channel &channel = owner->addChannel(name ? name : "");
  channel.envelope = std::make_unique<Envelope>();
  channel.envelope->name = channel.name;
  // This mark is what lets destroy remove the channel later.
  channel.pluginOwned = true;
  return toEnvelopeHandle(&channel);
}

// Channels that create did not mark are left alone, so the plug-in cannot remove a channel of the
// scene through an envelope handle.
void destroy(LWEnvelopeID id) {
  Channel *channel = fromEnvelopeHandle(id);
  if (!channel || !channel->pluginOwned)
    return;
  // The curve editor would be left showing freed memory.
  if (Host *host = Host::current(); host && host->panels().curveEditorEnvelope == id) {
    // The message uses the channel's name, so it is built before the channel is removed below.
    host->panels().deferError("envelope \"" + channel->name +
                              "\" destroyed while the curve editor shows it");
    host->panels().curveEditorEnvelope = nullptr;
  }
  channel->group->removeChannel(channel);
}

// Like load and save, this answers null on success and an error text otherwise.
LWError copy(LWEnvelopeID to, LWEnvelopeID from) {
  Envelope *target = curveOf(to);
  Envelope *source = curveOf(from);
  if (!target || !source)
    return "no such envelope";
  target->copyCurveFrom(*source);
  return nullptr;
}

LWError load(LWEnvelopeID id, const LWLoadState *state) {
  Envelope *curve = curveOf(id);
  return curve ? loadEnvelopeState(*curve, state) : "no such envelope";
}

LWError save(LWEnvelopeID id, const LWSaveState *state) {
  Envelope *curve = curveOf(id);
  return curve ? saveEnvelopeState(*curve, state) : "no such envelope";
}

// A missing curve evaluates to 0.0, which the caller cannot tell from a curve whose value is 0.
double evaluate(LWEnvelopeID id, LWTime x) {
  Envelope *curve = curveOf(id);
  return curve ? curve->evaluate(x) : 0.0;
}

// Without an envelope the editor stays on the group with no curve shown.
int edit(LWChanGroupID, LWEnvelopeID id, int, void *) {
  Host *host = Host::current();
  // The null envelope is handled first because curveOf would answer null for it and the test below
  // would report failure.
  if (host && !id) {
    host->panels().note("edit no envelope");
    host->panels().curveEditorEnvelope = nullptr;
    return 1;
  }
  if (!host || !curveOf(id))
    return 0;
  // The channel can be used without a test here: curveOf has just found a curve in it.
  host->panels().note("edit envelope " + fromEnvelopeHandle(id)->name);
  host->panels().curveEditorEnvelope = id;
  return 1;
}

LWEnvKeyframeID createKey(LWEnvelopeID id, LWTime x, double value) {
  Envelope *curve = curveOf(id);
  // A curve with a key that is not a number could not be saved as a scene.
  if (!curve || !std::isfinite(x) || !std::isfinite(value))
    return nullptr;
  return toKeyHandle(curve->addKey(x, value));
}

void destroyKey(LWEnvelopeID id, LWEnvKeyframeID key) {
  Envelope *curve = curveOf(id);
  if (auto index = keyIndex(curve, key))
    curve->removeKey(*index);
}

LWEnvKeyframeID findKey(LWEnvelopeID id, LWTime x) {
  Envelope *curve = curveOf(id);
  auto index = curve ? curve->findKey(x) : std::nullopt;
  return index ? toKeyHandle(curve->key(*index)) : nullptr;
}

// A null key starts the walk. With three keys, null gives key 0, key 0 gives key 1, and key 2
// gives null because 3 is not below the count. A key the curve does not know ends the walk instead
// of starting it again.
LWEnvKeyframeID nextKey(LWEnvelopeID id, LWEnvKeyframeID key) {
  Envelope *curve = curveOf(id);
  if (!curve)
    return nullptr;
  std::size_t next = 0;
  if (key) {
    auto index = keyIndex(curve, key);
    if (!index)
      return nullptr;
    next = *index + 1;
  }
  return next < curve->keyCount() ? toKeyHandle(curve->key(next)) : nullptr;
}

// One mapping from tag to member serves both keySet and keyGet. LWKEY_SHAPE has no slot here
// because it is not a double; both callers deal with it first.
double *field(Envelope::Key &key, LWKeyTag tag) {
  switch (tag) {
  case LWKEY_VALUE:
    return &key.value;
  case LWKEY_TIME:
    return &key.time;
  case LWKEY_TENSION:
    return &key.tension;
  case LWKEY_CONTINUITY:
    return &key.continuity;
  case LWKEY_BIAS:
    return &key.bias;
  case LWKEY_PARAM_0:
  case LWKEY_PARAM_1:
  case LWKEY_PARAM_2:
  case LWKEY_PARAM_3:
    // This relies on the four tags being consecutive: LWKEY_PARAM_2 gives index 2.
    return &key.params[std::size_t(tag - LWKEY_PARAM_0)];
  default:
    return nullptr;
  }
}

// `value` must point to an int for LWKEY_SHAPE and to a double for the other tags. Returns 1 when
// the key was set, 0 when nothing changed.
int keySet(LWEnvelopeID id, LWEnvKeyframeID key, LWKeyTag tag, void *value) {
  Envelope *curve = curveOf(id);
  auto index = keyIndex(curve, key);
  if (!index || !value)
    return 0;
  // The edit is made on a copy and handed over whole by setKey, so a refused tag or value leaves
  // the curve as it was.
  Envelope::Key fields = curve->key(*index);
  if (tag == LWKEY_SHAPE) {
    fields.shape = KeyShape(*static_cast<int *>(value));
  } else if (double *slot = field(fields, tag)) {
    // The same rule as in createKey: infinities and NaN stay out of the curve.
    if (!std::isfinite(*static_cast<double *>(value)))
      return 0;
    *slot = *static_cast<double *>(value);
  } else {
    return 0;
  }
  curve->setKey(*index, fields);
  return 1;
}

int keyGet(LWEnvelopeID id, LWEnvKeyframeID key, LWKeyTag tag, void *value) {
  Envelope *curve = curveOf(id);
  auto index = keyIndex(curve, key);
  if (!index || !value)
    return 0;
  // A copy, because field hands out a writable pointer and reading must not touch the curve.
  Envelope::Key fields = curve->key(*index);
  if (tag == LWKEY_SHAPE) {
    *static_cast<int *>(value) = int(fields.shape);
    return 1;
  }
  double *slot = field(fields, tag);
  if (!slot)
    return 0;
  *static_cast<double *>(value) = *slot;
  return 1;
}

// Every change is reported as a key value change: the simulated envelope
// does not tell one change from another.
int setEnvEvent(LWEnvelopeID id, LWEnvEventFunc func, void *data) {
  Envelope *curve = curveOf(id);
  if (!curve)
    return 0;
  // A null function removes the hook. Otherwise the hook keeps func, data and id by value, so
  // whatever `data` points to must live until the hook is replaced or removed.
  if (!func)
    curve->setOnChange(nullptr);
  else
    curve->setOnChange([=] { func(data, id, LWEEVNT_KEY_VALUE, nullptr); });
  return 1;
}

// C++ requires designated initialisers in the struct's declaration order, so a new entry goes
// where LWEnvelopeFuncs declares it.
LWEnvelopeFuncs table = {.create = create,
                         .destroy = destroy,
                         .copy = copy,
                         .load = load,
                         .save = save,
                         .evaluate = evaluate,
                         .edit = edit,
                         .createKey = createKey,
                         .destroyKey = destroyKey,
                         .findKey = findKey,
                         .nextKey = nextKey,
                         .keySet = keySet,
                         .keyGet = keyGet,
                         .setEnvEvent = setEnvEvent};

} // namespace

LWEnvelopeFuncs *envelopeService() {
  return &table;
}

} // namespace simhost
