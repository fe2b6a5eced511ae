// The lists of the object's vertex-map names that the panels offer.
#include "handler/map_scan.h"

#include "host/panels.h"
#include "host/services.h"
#include "model/mixer_instance.h"

LWMeshInfo *currentMesh = nullptr;

namespace {

LWID scanType = 0;

const char *const baseName = "<base>";
const char *const noneName = "<none>";

// Room left after the maps so that making a group can append its name
// without reallocating the list.
const int spareEntries = 52;

// Larger than any map dimension the mixer reads; a map with more values per
// point than this is treated as holding no value rather than overrunning.
const int maxMapDimension = 16;

int readPoint(LWID type, const char *name, LWPntID point) {
  void *map = currentMesh->pntVLookup(currentMesh, type, name);
  int dimension = currentMesh->pntVSelect(currentMesh, map);
  if (dimension > maxMapDimension)
    return 0;
  float values[maxMapDimension] = {};
  return currentMesh->pntVGet(currentMesh, point, values);
}

bool mapHoldsPoints(const char *name) {
  return name && currentMesh->scanPoints(currentMesh, pointHasValue, const_cast<char *>(name));
}

// The host's count of maps of the type; a negative answer counts as none.
int mapCount(LWID type) {
  int maps = g_host.objectFuncs->numVMaps(type);
  return maps > 0 ? maps : 0;
}

// Appends every map of the type that holds a point of the mesh.
void appendMaps(const char **list, int &count, LWID type) {
  int maps = mapCount(type);
  for (int i = 0; i < maps; ++i) {
    const char *name = g_host.objectFuncs->vmapName(type, i);
    if (mapHoldsPoints(name))
      list[count++] = name;
  }
}

std::unique_ptr<const char *[]> scanMorphMaps(MixerInstance *instance) {
  int groupCount = instance->groups ? instance->groups->count() : 0;
  int total = mapCount(LWVMAP_MORF) + mapCount(LWVMAP_SPOT) + groupCount;
  std::unique_ptr<const char *[]> list(new const char *[total + spareEntries]);
  int count = 0;
  list[count++] = baseName;
  appendMaps(list.get(), count, LWVMAP_MORF);
  appendMaps(list.get(), count, LWVMAP_SPOT);
  for (MorphGroup *group = instance->groups ? instance->groups->nextGroup() : nullptr; group;
       group = group->nextGroup())
    list[count++] = group->nameText();
  list[count] = nullptr;
  instance->morphMapCount = count;
  instance->morphMapRoom = total + spareEntries;
  return list;
}

std::unique_ptr<const char *[]> scanOtherMaps(LWID type) {
  int maps = mapCount(type);
  std::unique_ptr<const char *[]> list(new const char *[maps == 0 ? 2 : maps + 2]);
  int count = 0;
  list[count++] = noneName;
  if (maps > 0)
    appendMaps(list.get(), count, type);
  list[count] = nullptr;
  return list;
}

LWPanelID openWaitPanel() {
  LWPanelID panel = panels::createBare("Checking object maps, please wait");
  panels::open(panel, PANF_NOBUTT);
  return panel;
}

} // namespace

std::size_t pointHasValue(void *mapName, LWPntID point) {
  const char *name = static_cast<const char *>(mapName);
  if (!currentMesh || !name)
    return 0;
  if (scanType == LWVMAP_MORF)
    return readPoint(LWVMAP_MORF, name, point) + readPoint(LWVMAP_SPOT, name, point) > 0 ? 1 : 0;
  return readPoint(scanType, name, point) ? 1 : 0;
}

std::unique_ptr<const char *[]> scanMaps(MixerInstance *instance, LWID type) {
  if (!instance || !currentMesh || !g_host.objectFuncs)
    return nullptr;
  LWPanelID waitPanel = openWaitPanel();
  scanType = type;
  std::unique_ptr<const char *[]> list =
      type == LWVMAP_MORF ? scanMorphMaps(instance) : scanOtherMaps(type);
  panels::destroy(waitPanel);
  return list;
}

void rescanObjectMaps(MixerInstance *instance) {
  if (!instance)
    return;
  instance->morphMapNames.reset();
  instance->weightMapNames.reset();
  instance->morphMapCount = 0;
  instance->morphMapRoom = 0;
  if (!g_host.objectInfo)
    return;
  currentMesh = g_host.objectInfo->meshInfo(instance->objectItem, 0);
  instance->morphMapNames = scanMaps(instance, LWVMAP_MORF);
  instance->weightMapNames = scanMaps(instance, LWVMAP_WGHT);
  // The handle is only needed while scanning; release it at once.
  if (currentMesh && currentMesh->destroy)
    currentMesh->destroy(currentMesh);
  currentMesh = nullptr;
}
