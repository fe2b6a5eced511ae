// A slot's envelopes and mask texture in the block: a flag item, then, when
// it is 1, the data the host's envelope or texture functions write.
#pragma once

#include "model/mixer_codes.h"

class BlockReader;
class BlockWriter;
class MixerInstance;
class MixerSlot;

// Reads the flag and, when it is set, makes the slot's envelope of that kind
// and has the host load the data into it. An envelope whose data cannot be
// loaded is destroyed again, leaving the slot without one.
void readSlotEnvelope(BlockReader &in, MixerInstance *instance, MixerSlot *slot, SlotSource kind);
void writeSlotEnvelope(BlockWriter &out, const MixerSlot *slot, SlotSource kind);

void readSlotTexture(BlockReader &in, MixerInstance *instance, MixerSlot *slot);
void writeSlotTexture(BlockWriter &out, const MixerSlot *slot);
