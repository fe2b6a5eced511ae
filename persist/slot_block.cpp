// Section 3 of the block, and each group's members: the slot records.
#include "model/mixer_instance.h"
#include "model/mixer_slot.h"
#include "model/slot_envelopes.h"
#include "persist/block_codes.h"
#include "persist/block_layout.h"
#include "persist/block_reader.h"
#include "persist/block_sections.h"
#include "persist/block_writer.h"
#include "persist/list_tail.h"
#include "persist/slot_attachments.h"
#include "persist/slot_driver.h"

namespace {

// Stores a slot list as a count followed by one record per slot, with the list's head as a mere
// anchor that is neither written nor filled. readSlotList appends a slot for each record it can
// open and lets readSlot fill it; writeSlotList and writeSlot produce the same items in the same
// order. Envelopes, mask texture and driver go through helpers that rely on names already set on
// the slot.
void readSlot(BlockReader &in, MixerInstance *instance, MixerSlot *slot) {
  slot->setValue(in.readFloat());
  TextString text;
  in.readText(text);
  // Must come before the envelopes are read, because readSlotEnvelope passes the slot's morph name
  // to makeEnvelope.
  slot->setMorphName(text.c_str());
  slot->setMode(readCode<SlotSource>(in));
  in.readText(text);
  slot->setChannelGroupName(text.c_str());
  in.readText(text);
  slot->setChannelName(text.c_str());
  slot->setBlend(in.readFloat());
  readSlotEnvelope(in, instance, slot, SlotSource::Keyframes);
  readSlotEnvelope(in, instance, slot, SlotSource::DrivenKey);
  readSlotTexture(in, instance, slot);
  // Comes after both channel names are set, since bindSavedDriver finds the channel by them.
  // Without a saved item it leaves the driver as it is.
  bindSavedDriver(slot, in.readItem());
}

void writeSlot(BlockWriter &out, const MixerSlot *slot) {
  out.writeInt(kSlotItems);
  out.writeFloat(slot->value());
  out.writeText(slot->morphName());
  writeCode(out, slot->mode());
  writeDriverNames(out, slot);
  // One item carries both the switch and the amount: a blend that is on at 0.5 writes 0.5, one
  // that is off writes kBlendOff and its amount is not kept.
  out.writeFloat(slot->blendOn() != 0.0 ? slot->blendAmount() : MixerSlot::kBlendOff);
  writeSlotEnvelope(out, slot, SlotSource::Keyframes);
  writeSlotEnvelope(out, slot, SlotSource::DrivenKey);
  writeSlotTexture(out, slot);
  out.writeItem(slot->driverItem());
}

} // namespace

void readSlotList(BlockReader &in, MixerInstance *instance, MixerSlot *head) {
  in.beginRecord(); // no list-level items yet
  int count = in.readListCount();
  ListTail<MixerSlot> slots(head);
  int read = 0;
  for (; read < count && in.beginRecord(); ++read)
    readSlot(in, instance, slots.append());
  // Counts the slots really appended, not the count in the block: with a count of 5 and a third
  // record that cannot be opened, the serial rises by 2.
  instance->envelopeSerial += read;
  instance->currentSlot = nullptr;
}

void writeSlotList(BlockWriter &out, const MixerSlot *head) {
  out.writeInt(kListItems);
  // A missing head is written as an empty list, so the reader still finds a count.
  out.writeInt(head ? head->countAfter() : 0);
  for (const MixerSlot *slot = head ? head->nextSlot() : nullptr; slot; slot = slot->nextSlot())
    writeSlot(out, slot);
}
