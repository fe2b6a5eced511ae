// "show envelope": the host's curve editor on the envelope the slot's mode
// reads. The envelope on show is remembered so that an edit that replaces
// it can move the editor to the replacement.
#include "host/services.h"
#include "mixer_ui/envelope_on_show.h"
#include "mixer_ui/mixer_block.h"
#include "model/mixer_instance.h"
#include "panel/panel_controls.h"

namespace {

LWEnvelopeID &shownEnvelope() {
  static LWEnvelopeID envelope = nullptr;
  return envelope;
}

int modeEnvelopeIndex(const MixerSlot *slot) {
  return slot->mode() == 1 ? 1 : 0;
}

} // namespace

void showEnvelopeInEditor(MixerInstance *instance, LWEnvelopeID envelope) {
  if (!instance || !envelope || !g_host.envelopeFuncs)
    return;
  if (g_host.envelopeFuncs->edit(instance->channelGroup, envelope, 0, instance))
    shownEnvelope() = envelope;
}

void envelopeReplaced(MixerInstance *instance, LWEnvelopeID old, LWEnvelopeID replacement) {
  if (!old || old != shownEnvelope())
    return;
  shownEnvelope() = nullptr;
  showEnvelopeInEditor(instance, replacement);
}

void onShowEnvelope(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  MixerSlot *slot = targetSlot(instance, static_cast<LWControl *>(id));
  if (slot)
    showEnvelopeInEditor(instance, slot->envelope(modeEnvelopeIndex(slot)));
}
