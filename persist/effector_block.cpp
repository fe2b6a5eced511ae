// Section 2 of the block: the effectors' settings and each effector.
#include "persist/block_layout.h"
#include "persist/block_reader.h"
#include "persist/block_sections.h"
#include "persist/block_writer.h"
#include "persist/list_tail.h"

#include "model/effector.h"
#include "model/mixer_instance.h"

namespace {

// Reads and writes the effector section: three settings, an element count, then one record per
// effector. Items are known by position alone, so the reader and writer must keep the same order,
// and each announced count must match the items written after it.
void readEffector(BlockReader &in, Effector *effector) {
  effector->setItem(in.readItem());
  effector->setEaseIn(in.readFloat());
  effector->setEaseOut(in.readFloat());
  effector->setFalloff(in.readFloat());
  effector->setIntensity(in.readFloat());
}

void writeEffector(BlockWriter &out, const Effector *effector) {
  out.writeInt(kEffectorItems);
  out.writeItem(effector->item());
  out.writeFloat(effector->easeIn());
  out.writeFloat(effector->easeOut());
  out.writeFloat(effector->falloff());
  out.writeFloat(effector->intensity());
}

} // namespace

void readEffectors(BlockReader &in, MixerInstance *instance) {
  in.beginRecord();
  instance->clipping = in.readFloat();
  instance->affectSequence = in.readInt();
  instance->affectMixer = in.readInt();
  // The element count lies outside the record, so kEffectorSectionItems is 3 and does not include
  // it.
  int count = in.readListCount();
  ListTail<Effector> effectors(instance->effectors);
  // Testing beginRecord before appending ends the list where the data ends, so a count of 1000
  // with two records present adds two effectors.
  for (int index = 0; index < count && in.beginRecord(); ++index)
    readEffector(in, effectors.append());
  instance->currentEffector = nullptr;
}

void writeEffectors(BlockWriter &out, const MixerInstance *instance) {
  out.writeInt(kEffectorSectionItems);
  out.writeFloat(instance->clipping);
  out.writeInt(instance->affectSequence);
  out.writeInt(instance->affectMixer);
  out.writeInt(instance->effectors->countAfter());
  for (const Effector *effector = instance->effectors->nextEffector(); effector;
       effector = effector->nextEffector())
    writeEffector(out, effector);
}
