// A slot's envelopes: named after the instance and the morph, made in the object's channel group
// and watched, so that an edit in the host's curve editor re-evaluates the instance.
#include "model/slot_envelopes.h"

#include "host/envelopes.h"
#include "host/items.h"
#include "host/services.h"
#include "model/mixer_instance.h"
#include "model/mixer_slot.h"
#include "model/text_string.h"

namespace {

// KV<serial>:<K: or D:><morph name>:<running number>
TextString envelopeName(const MixerInstance *instance, SlotSource kind, const char *morphName) {
  TextString name("KV");
  name.append(TextString(instance->serial));
  name.append(kind == SlotSource::Keyframes ? ":K:" : ":D:");
  name.append(morphName ? morphName : "");
  name.append(":");
  name.append(TextString(instance->envelopeSerial));
  return name;
}

LWChanGroupID objectChannelGroup(MixerInstance *instance) {
  if (!instance->channelGroup)
    instance->channelGroup = items::channelGroup(instance->objectItem);
  return instance->channelGroup;
}

} // namespace

LWEnvelopeID makeEnvelope(MixerInstance *instance, SlotSource kind, const char *morphName) {
  if (!instance || !envelopes::available())
    return nullptr;
  LWChanGroupID group = objectChannelGroup(instance);
  TextString name = envelopeName(instance, kind, morphName);
  ++instance->envelopeSerial;
  LWEnvelopeID envelope = envelopes::create(group, name.c_str(), LWET_KOVA_VALUE);
  envelopes::watch(envelope, onEnvelopeEvent, instance);
  return envelope;
}

void renameEnvelopes(MixerInstance *instance, MixerSlot *slot, EnvelopeReplacedHook beforeDestroy) {
  if (!instance || !slot)
    return;
  for (SlotSource kind : kSlotSources) {
    LWEnvelopeID old = slot->envelope(kind);
    if (!old)
      continue;
    LWEnvelopeID renamed = makeEnvelope(instance, kind, slot->morphName());
    if (!renamed)
      continue; // keeping the old name is better than losing the curve
    envelopes::copy(renamed, old);
    if (beforeDestroy)
      beforeDestroy(instance, old, renamed);
    envelopes::destroy(old);
    slot->setEnvelope(renamed, kind);
  }
}

int onEnvelopeEvent(void *instance, LWEnvelopeID, LWEnvEvent, void *) {
  if (instance)
    requestInstanceUpdate(instance);
  return 1;
}
