// "show envelope": the host's curve editor on the envelope the slot's mode
// reads. The instance remembers the envelope on show so that an edit that
// replaces or deletes it can move the editor off it first.
#include "host/envelopes.h"
#include "host/services.h"
#include "mixer_ui/envelope_on_show.h"
#include "mixer_ui/mixer_block.h"
#include "model/mixer_instance.h"
#include "panel/panel_controls.h"

void showEnvelopeInEditor(MixerInstance *instance, LWEnvelopeID envelope) {
  if (!instance || !envelope)
    return;
  if (envelopes::edit(instance->channelGroup, envelope, instance))
    instance->envelopeOnShow = envelope;
}

void envelopeReplaced(MixerInstance *instance, LWEnvelopeID old, LWEnvelopeID replacement) {
  if (!instance || !old || old != instance->envelopeOnShow)
    return;
  instance->envelopeOnShow = nullptr;
  if (replacement)
    showEnvelopeInEditor(instance, replacement);
  else
    envelopes::edit(instance->channelGroup, nullptr, instance);
}

void onShowEnvelope(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  MixerSlot *slot = targetSlot(instance, static_cast<LWControl *>(id));
  if (slot)
    showEnvelopeInEditor(instance, slot->envelope(slot->keyedSource()));
}
