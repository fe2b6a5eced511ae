// The scene info service and Instance Update: the frame rate and range, and counting the plug-in's
// update requests.
#include "host.h"
#include "services/service_tables.h"

namespace simhost {

namespace {

LWSceneInfo table{};

void instanceUpdate(const char *className, LWInstance instance) {
  Host *host = Host::current();
  if (host && className && std::string(className) == LWDISPLACEMENT_HCLASS)
    host->noteInstanceUpdate(instance);
}

// A dummy table: the plug-in only requires that the service exists.
struct XPanelFuncs {
  int version = 1;
} xpanel;

} // namespace

// The record is refreshed from the current scene whenever it is handed out,
// as the host's own record always reflects the scene.
LWSceneInfo *sceneInfoService() {
  if (Host *host = Host::current()) {
    Scene &scene = host->scene();
    table.name = "simhost scene";
    table.filename = "";
    table.frameStart = scene.firstFrame;
    table.frameEnd = scene.lastFrame;
    table.framesPerSecond = scene.framesPerSecond;
  }
  return &table;
}

LWInstUpdate *instanceUpdateService() {
  return instanceUpdate;
}

void *xpanelService() {
  return &xpanel;
}

} // namespace simhost
