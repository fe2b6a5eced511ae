// The per-point parts of evaluate: the morph offsets of the keys and slots at
// the point, and the mixer's weighted and masked sum.
#pragma once

#include "host/host_services.h"
#include "model/mixer_records.h"
#include "model/vec3.h"

// Element 0 of the key's offsets becomes the point's offset in the key's
// "MORF" map, or, when there is none of that name, its position in the
// "SPOT" map less the point's incoming position. Zero without a value.
void fetchPointOffset(MorphKey *key, const LWDisplacementAccess *access);

// The sum over first and every slot after it of value × offset number
// offsetIndex, each masked by the slot's texture at p when it has one.
Vec3 mixerDisplacement(const MixerSlot *first, int offsetIndex, const Vec3 &p);

// The group's members summed as by mixerDisplacement, kept in the group's
// displacement and answered; zero for a group without members.
Vec3 computeDisplacement(MorphGroup *group, int offsetIndex, const Vec3 &p);

// The mean of the texture's red, green and blue at p; 1 (no masking) without
// a texture or texture service.
double textureMask(LWTextureID texture, const Vec3 &p);
