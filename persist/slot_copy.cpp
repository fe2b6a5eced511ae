// Deep copy of a slot list from one instance to another.
#include "persist/slot_copy.h"

#include "host/envelopes.h"
#include "host/services.h"
#include "host/textures.h"
#include "model/mixer_instance.h"
#include "model/mixer_slot.h"
#include "model/slot_envelopes.h"
#include "persist/list_tail.h"
#include "persist/mask_texture.h"

namespace {

// Duplicates slots in two stages: copySlots walks the source list and appends an empty slot for
// each one it meets, then copySlot fills it. Plain values are set first, because copyEnvelope
// names the new envelope after the copy's morph name. Envelopes and masks are created for the
// destination instance and then filled from the originals, so later edits to one slot's curves do
// not reach the other's.
void copyEnvelope(const MixerSlot *source, MixerSlot *copy, MixerInstance *destination,
                  SlotSource kind) {
  LWEnvelopeID original = source->envelope(kind);
  if (!original)
    return;
  LWEnvelopeID envelope = makeEnvelope(destination, kind, copy->morphName());
  // When no envelope can be made, only this one is left out; the rest of the slot is still copied.
  if (!envelope)
    return;
  envelopes::copy(envelope, original);
  copy->setEnvelope(envelope, kind);
}

void copyMask(const MixerSlot *source, MixerSlot *copy, MixerInstance *destination) {
  if (!source->maskTexture())
    return;
  LWTextureID texture = newMaskTexture(destination);
  if (!texture)
    return;
  textures::copy(texture, source->maskTexture());
  copy->setMaskTexture(texture);
}

void copySlot(const MixerSlot *source, MixerSlot *copy, MixerInstance *destination) {
  copy->setValue(source->value());
  copy->setMorphName(source->morphName());
  copy->setMode(source->mode());
  // Takes the names the slot keeps, whereas writeDriverNames prefers the names the host has now.
  copy->setChannelGroupName(source->channelGroupName());
  copy->setChannelName(source->channelName());
  // The amount of a blend that is switched off is not carried over; the copy gets kBlendOff, just
  // as a saved slot does.
  copy->setBlend(source->blendOn() != 0.0 ? source->blendAmount() : MixerSlot::kBlendOff);
  copyEnvelope(source, copy, destination, SlotSource::Keyframes);
  copyEnvelope(source, copy, destination, SlotSource::DrivenKey);
  copyMask(source, copy, destination);
  // A channel found by name can have no item; it drives the slot all the same.
  copy->setDriver(source->driverChannel(), source->driverItem());
}

} // namespace

void copySlots(const MixerSlot *sourceHead, MixerSlot *destinationHead,
               MixerInstance *destination) {
  if (!sourceHead || !destinationHead || !destination)
    return;
  ListTail<MixerSlot> copies(destinationHead);
  int copied = 0;
  for (const MixerSlot *source = sourceHead->nextSlot(); source; source = source->nextSlot()) {
    copySlot(source, copies.append(), destination);
    ++copied;
  }
  // Raised by one per copied slot, as readSlotList does for slots it reads: three copies add 3.
  destination->envelopeSerial += copied;
  destination->currentSlot = nullptr;
}
