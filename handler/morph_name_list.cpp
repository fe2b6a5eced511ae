// Names appended to the morph name list after the scan: the groups that
// "make group" creates while the panel is open. The list grows without
// limit; the pop-downs read it through the instance, never by its address,
// so moving it leaves none of them reading freed memory.
#include "handler/map_scan.h"

#include "model/mixer_instance.h"
#include <cassert>

namespace {

// Room for the base entry, the name and the terminator.
const int smallestRoom = 3;

void moveToLargerList(MixerInstance *instance) {
  int room = instance->morphMapRoom * 2;
  if (room < smallestRoom)
    room = smallestRoom;
  std::unique_ptr<const char *[]> list(new const char *[room]);
  for (int i = 0; i < instance->morphMapCount; ++i)
    list[i] = instance->morphMapNames[i];
  list[instance->morphMapCount] = nullptr;
  instance->morphMapNames = static_cast<std::unique_ptr<const char *[]> &&>(list);
  instance->morphMapRoom = room;
}

} // namespace

void appendMorphMapName(MixerInstance *instance, const char *name) {
  if (!instance || !name)
    return;
  if (!instance->morphMapNames) {
    instance->morphMapCount = 0;
    instance->morphMapRoom = 0;
  }
  if (instance->morphMapCount + 2 > instance->morphMapRoom)
    moveToLargerList(instance);
  assert(instance->morphMapCount + 2 <= instance->morphMapRoom &&
         "the list has room for the name and its terminator");
  instance->morphMapNames[instance->morphMapCount++] = name;
  instance->morphMapNames[instance->morphMapCount] = nullptr;
}
