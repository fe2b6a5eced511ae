// The sections of an instance's block, each read and written in one place.
// A reader appends to the instance's lists; a writer walks them in order.
#pragma once

class BlockReader;
class BlockWriter;
class MixerInstance;
class MixerSlot;

// Section 1: sequence settings and keys.
void readSequence(BlockReader &in, MixerInstance *instance);
void writeSequence(BlockWriter &out, const MixerInstance *instance);

// Section 2: effector settings and effectors.
void readEffectors(BlockReader &in, MixerInstance *instance);
void writeEffectors(BlockWriter &out, const MixerInstance *instance);

// Section 3 and each group's members: a list of slot records appended after
// the head. The reader rebuilds envelopes, textures and drivers.
void readSlotList(BlockReader &in, MixerInstance *instance, MixerSlot *head);
// A null head is written as an empty list.
void writeSlotList(BlockWriter &out, const MixerSlot *head);

// Section 4: groups with their members.
void readGroups(BlockReader &in, MixerInstance *instance);
void writeGroups(BlockWriter &out, const MixerInstance *instance);
