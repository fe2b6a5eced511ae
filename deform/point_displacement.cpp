// The sequence at one point: its delay by the time-weight map, the frame it
// is read at and its interpolated displacement.
#include "deform/point_displacement.h"

#include "deform/curve_param.h"
#include "deform/map_cache.h"
#include "deform/sequence_time.h"
#include "host/scene_rate.h"
#include "host/services.h"
#include "model/mixer_instance.h"

double pointDelay(const MixerInstance *instance, MapCache *cache,
                  const LWDisplacementAccess *access, int index) {
  const char *name = timeWeightMapName(instance);
  bool has = false;
  float weight = 0.0f;
  if (!name || !cache || index < 0 || !cache->timeWeight(name, index, &has, &weight))
    return sequenceDelay(instance, access);
  return has ? delayOfWeight(instance, weight) : 0.0;
}

double sequenceFrame(const MixerInstance *instance, double delay) {
  double fps = sceneFramesPerSecond();
  double t = frameAtTime(fps, instance->currentTime);
  if (instance->loopSequence == 1 && instance->keyCount > 1) {
    const MorphKey *last = static_cast<const MorphKey *>(instance->keys->lastNode());
    t = loopedFrame(t, last->frame() + delay);
  }
  return t;
}

Vec3 sequencePart(const MixerInstance *instance, const Vec3 *keyOffsets, double delay) {
  if (instance->keyCount <= 0)
    return Vec3();
  double t = sequenceFrame(instance, delay);
  // Every key (head included) later by delay is the same as reading earlier.
  return sequenceDisplacement(instance->keys, keyOffsets, t - delay, instance->interpolation);
}
