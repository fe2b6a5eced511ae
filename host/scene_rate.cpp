// The scene's frame rate, the one read of the scene info's rate.
#include "host/scene_rate.h"

#include "host/services.h"

double sceneFramesPerSecond() {
  return g_host.sceneInfo ? g_host.sceneInfo->framesPerSecond : 0.0;
}
