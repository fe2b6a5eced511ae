// Section 1 of the block: the sequence's settings and its keys.
#include "persist/block_codes.h"
#include "persist/block_layout.h"
#include "persist/block_reader.h"
#include "persist/block_sections.h"
#include "persist/block_writer.h"
#include "persist/list_tail.h"
#include "persist/weight_map_choice.h"

#include "model/mixer_instance.h"
#include "model/morph_key.h"

namespace {

// Moves a sequence's settings and morph keys between a MixerInstance and the block, in one item
// order shared by both directions. readSequence takes the settings, then a count, then one record
// per key, which readKey fills into a key just appended to the instance's list. writeSequence
// walks the same list from the key after its head. The items carry no labels here, so a change to
// the order on one side needs the same change on the other.
void readKey(BlockReader &in, MorphKey *key) {
  key->setFrame(in.readFloat());
  key->setInterpolation(readCode<Interpolation>(in));
  TextString name;
  in.readText(name);
  key->setMorphName(name.c_str());
  key->setValue(in.readFloat());
  Vec3 tcb = in.readVector();
  key->setTcb(tcb.x, tcb.y, tcb.z);
}

void writeKey(BlockWriter &out, const MorphKey *key) {
  // Heads the record that beginRecord() opens before readKey runs.
  out.writeInt(kKeyItems);
  out.writeFloat(key->frame());
  writeCode(out, key->interpolation());
  out.writeText(key->morphName());
  out.writeFloat(key->value());
  out.writeVector(key->tcb());
}

} // namespace

void readSequence(BlockReader &in, MixerInstance *instance) {
  in.beginRecord();
  instance->interpolation = readCode<Interpolation>(in);
  instance->loopSequence = in.readInt();
  TextString mapName;
  in.readText(mapName);
  // The name is looked up in the instance's present list: a map saved at index 3 and now listed at
  // 1 gives 1, and a name no longer listed gives 0.
  instance->timeWeightMap = weightMapIndex(instance, mapName.c_str());
  instance->timeOffset = in.readInt();
  instance->inverseMap = in.readInt();
  int count = in.readListCount();
  ListTail<MorphKey> keys(instance->keys);
  // The count is tested first, so no record is opened past the last key. If a record cannot be
  // opened, the loop ends and the keys already read stay in the list.
  for (int index = 0; index < count && in.beginRecord(); ++index)
    readKey(in, keys.append());
  instance->currentKey = nullptr;
}

void writeSequence(BlockWriter &out, const MixerInstance *instance) {
  out.writeInt(kSequenceItems);
  writeCode(out, instance->interpolation);
  out.writeInt(instance->loopSequence);
  out.writeText(chosenWeightMapName(instance));
  out.writeInt(instance->timeOffset);
  out.writeInt(instance->inverseMap);
  // The reader relies on this count, so it must match the keys the loop below visits; the head
  // itself is not written.
  out.writeInt(instance->keys->countAfter());
  for (const MorphKey *key = instance->keys->nextKey(); key; key = key->nextKey())
    writeKey(out, key);
}
