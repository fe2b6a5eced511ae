// The host's copy callback: one instance's settings and lists copied deeply into another.
#include "host/callbacks.h"

#include "model/mixer_instance.h"
#include "model/mixer_records.h"
#include "persist/group_members.h"
#include "persist/instance_lists.h"
#include "persist/list_tail.h"
#include "persist/slot_copy.h"
#include "persist/weight_map_choice.h"

namespace {

// Copies one instance into another: the settings first, then keys, effectors, slots and groups,
// with new nodes made for the target's lists. The copied elements are appended after whatever the
// target already holds, as no list is cleared here. Both instances must have their four list
// heads.
void copySettings(const MixerInstance *from, MixerInstance *to) {
  to->name = from->name;
  to->sheetStartFrame = from->sheetStartFrame;
  to->sheetEndFrame = from->sheetEndFrame;
  to->sliderMin = from->sliderMin;
  to->sliderMax = from->sliderMax;
  to->beforeBones = from->beforeBones;
  to->interpolation = from->interpolation;
  to->loopSequence = from->loopSequence;
  // The map is looked up by name for the target instead of copying the source's index, so the
  // choice follows the name.
  to->timeWeightMap = weightMapIndex(to, chosenWeightMapName(from));
  to->timeOffset = from->timeOffset;
  to->inverseMap = from->inverseMap;
}

void copyKeys(const MixerInstance *from, MixerInstance *to) {
  // The tail is found once, so each append costs the same however long the list grows.
  ListTail<MorphKey> keys(to->keys);
  for (const MorphKey *source = from->keys->nextKey(); source; source = source->nextKey()) {
    MorphKey *key = keys.append();
    key->setFrame(source->frame());
    key->setInterpolation(source->interpolation());
    key->setMorphName(source->morphName());
    key->setValue(source->value());
    key->setTcb(source->tcb().x, source->tcb().y, source->tcb().z);
  }
}

void copyEffectors(const MixerInstance *from, MixerInstance *to) {
  to->clipping = from->clipping;
  to->affectSequence = from->affectSequence;
  to->affectMixer = from->affectMixer;
  ListTail<Effector> effectors(to->effectors);
  for (const Effector *source = from->effectors->nextEffector(); source;
       source = source->nextEffector()) {
    Effector *effector = effectors.append();
    effector->setItem(source->item());
    effector->setEaseIn(source->easeIn());
    effector->setEaseOut(source->easeOut());
    effector->setFalloff(source->falloff());
    effector->setIntensity(source->intensity());
  }
}

void copyGroups(const MixerInstance *from, MixerInstance *to) {
  ListTail<MorphGroup> groups(to->groups);
  for (const MorphGroup *source = from->groups->nextGroup(); source; source = source->nextGroup()) {
    MorphGroup *group = groups.append();
    group->setName(source->nameText());
    // The members are copied behind a temporary head, which moveIntoGroup empties and destroys, so
    // there is nothing to delete here.
    MixerSlot *members = new MixerSlot();
    copySlots(source->slots(), members, to);
    moveIntoGroup(group, members);
  }
}

} // namespace

// Copying an instance into itself would walk lists while growing them, so
// it is refused.
LWError kovaCopy(LWInstance toHandle, LWInstance fromHandle) {
  MixerInstance *to = static_cast<MixerInstance *>(toHandle);
  const MixerInstance *from = static_cast<const MixerInstance *>(fromHandle);
  // A null result tells the host that there was no error, so a refused copy leaves the target
  // unchanged without a message.
  if (!to || !from || to == from || !hasLists(to) || !hasLists(from))
    return nullptr;
  copySettings(from, to);
  copyKeys(from, to);
  copyEffectors(from, to);
  copySlots(from->slots, to->slots, to);
  copyGroups(from, to);
  // The source's selection points to a node of its own list, so it is not carried over; the target
  // starts with no effector selected.
  to->currentEffector = nullptr;
  return nullptr;
}
