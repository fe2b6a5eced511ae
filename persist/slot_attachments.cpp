// A slot's envelopes and mask texture in the block: a flag item, then, when it is 1, the data the
// host's envelope or texture functions write.
#include "persist/slot_attachments.h"

#include "host/envelopes.h"
#include "host/services.h"
#include "host/textures.h"
#include "model/mixer_instance.h"
#include "model/mixer_slot.h"
#include "model/slot_envelopes.h"
#include "persist/block_reader.h"
#include "persist/block_writer.h"
#include "persist/mask_texture.h"

void readSlotEnvelope(BlockReader &in, MixerInstance *instance, MixerSlot *slot, SlotSource kind) {
  if (!in.readInt())
    return;
  LWEnvelopeID envelope = makeEnvelope(instance, kind, slot->morphName());
  if (!envelope)
    return;
  if (!envelopes::load(envelope, in.state())) {
    in.fail(BlockStatus::AttachmentUnreadable);
    envelopes::destroy(envelope);
    return;
  }
  slot->setEnvelope(envelope, kind);
}

// Without the host's envelope functions the data cannot be written, so the
// flag says there is none.
void writeSlotEnvelope(BlockWriter &out, const MixerSlot *slot, SlotSource kind) {
  LWEnvelopeID envelope = slot->envelope(kind);
  if (!envelope || !envelopes::available()) {
    out.writeInt(0);
    return;
  }
  out.writeInt(1);
  envelopes::save(envelope, out.state());
}

void readSlotTexture(BlockReader &in, MixerInstance *instance, MixerSlot *slot) {
  if (!in.readInt() || !textures::available())
    return;
  LWTextureID texture = newMaskTexture(instance);
  if (!texture)
    return;
  textures::load(texture, in.state());
  slot->setMaskTexture(texture);
}

void writeSlotTexture(BlockWriter &out, const MixerSlot *slot) {
  LWTextureID texture = slot->maskTexture();
  if (!texture || !textures::available()) {
    out.writeInt(0);
    return;
  }
  out.writeInt(1);
  textures::save(texture, out.state());
}
