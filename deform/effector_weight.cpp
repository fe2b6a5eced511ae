// How strongly the effectors let the displacement act at a point.
#include "deform/effector_weight.h"

#include <cmath>

#include "deform/curve_param.h"
#include "model/mixer_instance.h"

double weightAt(const Effector *effector, const Vec3 &p) {
  if (!effector)
    return 0.0;
  const Vec3 &centre = effector->position();
  double dx = p.x - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
  double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  double size = effector->size();
  double inner = effector->falloff() * size;
  if (d > size)
    return 0.0;
  if (d < inner)
    return effector->intensity();
  CurveParam curve;
  curve.setSpan(inner, size, d);
  double w = 1.0 - curve.ease(effector->easeIn(), effector->easeOut());
  if (w > 1.0)
    return effector->intensity();
  if (w < 0.0)
    return 0.0;
  return w * effector->intensity();
}

double totalEffectorWeight(const Effector *head, const Vec3 &p) {
  const Effector *first = head ? head->nextEffector() : nullptr;
  if (!first)
    return 1.0;
  double total = 0.0;
  for (const Effector *effector = first; effector; effector = effector->nextEffector())
    total += weightAt(effector, p);
  return total;
}

double clippedEffectorWeight(const MixerInstance *instance, const Vec3 &p) {
  double weight = totalEffectorWeight(instance->effectors, p);
  // Only the upper side is limited: a sum of 1.4 with clipping 1 gives 1.
  return weight > instance->clipping ? instance->clipping : weight;
}
