// Reading one point's value from a vertex map of the object.
#pragma once

#include "host/host_services.h"

// Larger than any map dimension the mixer reads. The dimension comes from the
// object file; a map with more values per point counts as holding none
// rather than letting the host write past the buffer.
const int maxMapDimension = 16;

// Selects the map (null selects none) and reads the point's values into
// values, which holds maxMapDimension floats and is zeroed first. Answers
// whether the point has a value in the map.
bool readMapPoint(LWMeshInfo *info, void *map, LWPntID point, float *values);
