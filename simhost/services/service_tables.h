// The service tables the simulated host hands out, one per file. Each serves
// the current host (Host::current()).
#pragma once

#include <cstddef>

#include "host/host_services.h"

namespace simhost {

struct Texture;

LWItemInfo *itemInfoService();
LWObjectInfo *objectInfoService();
LWObjectFuncs *objectFuncsService();
LWChannelInfo *channelInfoService();
LWEnvelopeFuncs *envelopeService();
LWTextureFuncs *textureService();
LWTxtrEdFuncs *textureEditorService();
LWPanelFuncs *panelService();
void *xpanelService();
LWMessageFuncs *messageService();
LWSceneInfo *sceneInfoService();
LWInstUpdate *instanceUpdateService();

// The layers behind a live texture handle, for tests to set; null otherwise.
Texture *textureOf(LWTextureID texture);

// Closes every texture editor window open on the texture; true when one was.
bool closeTextureEditorsOn(LWTextureID texture);

} // namespace simhost
