// Where items stand in the object's coordinates.
#pragma once

#include "host/host_services.h"
#include "model/vec3.h"

// The world position in the object's coordinates at the time.
Vec3 worldToObject(LWItemID object, double time, const Vec3 &world);
