// Section 4 of the block: the groups, each with its members.
#include "model/mixer_instance.h"
#include "model/morph_group.h"
#include "persist/block_layout.h"
#include "persist/block_reader.h"
#include "persist/block_sections.h"
#include "persist/block_writer.h"
#include "persist/group_members.h"
#include "persist/list_tail.h"

namespace {

// Reads and writes the groups, each as a record holding its name followed by a slot list in the
// same form as section 3. On reading, the members first gather behind a temporary head and then
// move into the group.
void readGroup(BlockReader &in, MixerInstance *instance, MorphGroup *group) {
  TextString name;
  in.readText(name);
  group->setName(name.c_str());
  MixerSlot *members = new MixerSlot();
  readSlotList(in, instance, members);
  // This also destroys the temporary head, so members must not be used afterwards.
  moveIntoGroup(group, members);
}

void writeGroup(BlockWriter &out, const MorphGroup *group) {
  out.writeInt(kGroupItems);
  out.writeText(group->nameText());
  writeSlotList(out, group->slots());
}

} // namespace

void readGroups(BlockReader &in, MixerInstance *instance) {
  in.beginRecord(); // no list-level items yet
  int count = in.readListCount();
  ListTail<MorphGroup> groups(instance->groups);
  // The record is begun before the append, so a list cut short leaves no empty group behind.
  for (int index = 0; index < count && in.beginRecord(); ++index)
    readGroup(in, instance, groups.append());
}

void writeGroups(BlockWriter &out, const MixerInstance *instance) {
  out.writeInt(kListItems);
  out.writeInt(instance->groups->countAfter());
  for (const MorphGroup *group = instance->groups->nextGroup(); group; group = group->nextGroup())
    writeGroup(out, group);
}
