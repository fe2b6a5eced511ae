// A slot's driver in the block: the names of its channel and channel group,
// and its item.
#pragma once

#include "host/host_services.h"

class BlockWriter;
class MixerSlot;

// Writes the host's current names of the slot's channel group and channel,
// so a channel renamed meanwhile is saved under its new name. A slot whose
// channel is unknown writes the names it keeps, so that its driver can still
// be found later.
void writeDriverNames(BlockWriter &out, const MixerSlot *slot);

// For a saved driver item: finds the channel by the slot's stored names,
// starting from the item's own channel group, and sets channel and item. The
// channel may be none; the first evaluation then tries again.
void bindSavedDriver(MixerSlot *slot, LWItemID item);
