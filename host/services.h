// Module-wide slots for the host services, filled by activation.
#pragma once

#include "host/host_services.h"

struct HostServices {
  GlobalFunc *global = nullptr;
  LWItemInfo *itemInfo = nullptr;
  LWObjectInfo *objectInfo = nullptr;
  LWObjectFuncs *objectFuncs = nullptr;
  LWPanelFuncs *panelFuncs = nullptr;
  void *xpanelFuncs = nullptr;
  LWChannelInfo *channelInfo = nullptr;
  LWTextureFuncs *textureFuncs = nullptr;
  LWTxtrEdFuncs *textureEditor = nullptr;
  LWEnvelopeFuncs *envelopeFuncs = nullptr;
  LWMessageFuncs *messageFuncs = nullptr;
  LWSceneInfo *sceneInfo = nullptr;
  LWInstUpdate *instanceUpdate = nullptr;
};

extern HostServices g_host;

// Shows an error box through "Info Messages 2" when the host offers it.
void showError(const char *line1, const char *line2);
// Shows a warning box the same way.
void showWarning(const char *line1, const char *line2);

// Asks the host to re-evaluate the instance, when "Instance Update" is known.
void requestInstanceUpdate(LWInstance instance);
