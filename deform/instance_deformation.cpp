// What the deformation keeps of one instance between points and frames.
#include "deform/instance_deformation.h"

InstanceDeformation *deformationOf(MixerInstance *instance) {
  if (!instance->deformation)
    instance->deformation = new InstanceDeformation;
  return existingDeformation(instance);
}
