// The lists of the object's vertex-map names that the panels offer.
#pragma once

#include <cstddef>
#include <memory>

#include "host/host_services.h"

class MixerInstance;

// Module-wide: the mesh whose maps are being scanned. Null: no scan.
extern LWMeshInfo *currentMesh;

// Builds a null-terminated name list of the maps of that type that hold at
// least one point of currentMesh: for "MORF", "<base>", the MORF maps, the
// SPOT maps and the groups' names (setting morphMapCount); for another type,
// "<none>" and the maps of that type. Null without a current mesh.
std::unique_ptr<const char *[]> scanMaps(MixerInstance *instance, LWID type);

// Appends a name (not copied) to the morph name list, moving the list to a
// larger array when its room is used up. Nothing for a null name.
void appendMorphMapName(MixerInstance *instance, const char *name);

// Frees both lists and builds them anew from the object's mesh.
void rescanObjectMaps(MixerInstance *instance);

// The scan callback: non-zero when the point has a value in the named map.
std::size_t pointHasValue(void *mapName, LWPntID point);
