// The parts of one point's displacement that the walk over the lists and the
// frame's plan both work out: the morph offsets of the keys and slots at the
// point, the mixer's weighted and masked sum, and the sequence at the point's
// frame. Below both, calling neither.
#pragma once

#include "host/host_services.h"
#include "model/mixer_records.h"
#include "model/vec3.h"

class MapCache;
class MixerInstance;

// A point's displacement by the sequence and by the mixer, before the
// effectors' weight (also given) scales them.
struct PointParts {
  double weight = 1.0;
  Vec3 sequence;
  Vec3 mix;
};

// The point's sequence delay in frames, its time weight read from the map
// cache when it can answer (a cache and an index of at least 0), else
// through the host.
double pointDelay(const MixerInstance *instance, MapCache *cache,
                  const LWDisplacementAccess *access, int index);
// The current frame, looped over the sequence delayed by that many frames.
double sequenceFrame(const MixerInstance *instance, double delay);
// The sequence's displacement from the point's offsets of the keys, in list
// order (the head excluded).
Vec3 sequencePart(const MixerInstance *instance, const Vec3 *keyOffsets, double delay);

// The point's offset in the key's "MORF" map, or, when there is none of that
// name, its position in the "SPOT" map less the point's incoming position.
// Zero without a value.
Vec3 fetchPointOffset(const MorphKey *key, const LWDisplacementAccess *access);

// The sum over first and every slot after it of value × its offset
// (slotOffsets in list order), each masked by the slot's texture at p when it
// has one.
Vec3 mixerDisplacement(const MixerSlot *first, const Vec3 *slotOffsets, const Vec3 &p);

// The group's members summed as by mixerDisplacement from their offsets in
// list order; zero for a group without members.
Vec3 groupDisplacement(const MorphGroup *group, const Vec3 *memberOffsets, const Vec3 &p);

// The mean of the texture's red, green and blue at p; 1 (no masking) without
// a texture or texture service.
double textureMask(LWTextureID texture, const Vec3 &p);
