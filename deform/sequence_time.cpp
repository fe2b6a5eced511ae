// The frame at which the sequence is read for a point: looped, and delayed by its time weight.
#include "deform/sequence_time.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "deform/map_values.h"
#include "model/mixer_instance.h"

const char *timeWeightMapName(const MixerInstance *instance) {
  if (!instance || instance->timeWeightMap <= 0 || !instance->weightMapNames)
    return nullptr;
  for (int i = 0; i <= instance->timeWeightMap; ++i)
    if (!instance->weightMapNames[i])
      return nullptr;
  return instance->weightMapNames[instance->timeWeightMap];
}

double frameAtTime(double fps, double time) {
  double frame = fps * time;
  double whole = std::round(frame);
  // Far from zero the rounding step itself outgrows a millionth of a frame.
  double tolerance = std::max(1e-6, 16.0 * DBL_EPSILON * std::abs(frame));
  return std::abs(frame - whole) <= tolerance ? whole : frame;
}

double loopedFrame(double t, double loopEnd) {
  if (!(loopEnd > 0.0) || !(t > loopEnd) || !std::isfinite(t))
    return t;
  // fmod is exact, so this equals the repeated subtraction wherever each of
  // its steps is exact, and takes no longer for a huge t.
  double rest = std::fmod(t, loopEnd);
  return rest == 0.0 ? loopEnd : rest;
}

double sequenceDelay(const MixerInstance *instance, const LWDisplacementAccess *access) {
  const char *name = instance && access ? timeWeightMapName(instance) : nullptr;
  if (!name || !access->info)
    return 0.0;
  float values[maxMapDimension];
  void *map = access->info->pntVLookup(access->info, LWVMAP_WGHT, name);
  if (!readMapPoint(access->info, map, access->point, values))
    return 0.0;
  return delayOfWeight(instance, values[0]);
}

double delayOfWeight(const MixerInstance *instance, float value) {
  float weight = value > 0.0f ? value : 0.0f; // a NaN weight counts as 0 too
  if (instance->inverseMap)
    weight = 1.0f - weight;
  // Frames times the map's single-precision weight, kept as a double.
  float frames = static_cast<float>(instance->timeOffset) * weight;
  return static_cast<double>(frames);
}
