// Activation: every service the plug-in needs is requested into the service slots, then the handler
// and interface records are filled with the callbacks.
#include "host/activation.h"

#include "host/callbacks.h"
#include "host/services.h"

namespace {

// Needs g_host.global set beforehand, since it calls through it at once. The cast is unchecked, so
// T must be the table type that belongs to the name; a refused service comes back as null.
template <typename T> T *request(const char *name) {
  return static_cast<T *>(g_host.global(name, GFUSE_TRANSIENT));
}

// Requests every service the handler relies on, in the order the host
// expects, each overwriting its slot. Answers whether all were given.
bool requestHandlerServices() {
  // Nothing stops at the first refusal: with channelInfo refused, say, the slots after it are
  // still filled, and a slot from an earlier activation never keeps its old pointer. The verdict
  // waits for the final test.
  g_host.itemInfo = request<LWItemInfo>(LWITEMINFO_GLOBAL);
  g_host.objectInfo = request<LWObjectInfo>(LWOBJECTINFO_GLOBAL);
  g_host.objectFuncs = request<LWObjectFuncs>(LWOBJECTFUNCS_GLOBAL);
  g_host.panelFuncs = request<LWPanelFuncs>(LWPANELFUNCS_GLOBAL);
  // Kept as an untyped pointer, so code that uses this table must cast it first.
  g_host.xpanelFuncs = request<void>(LWXPANELFUNCS_GLOBAL);
  g_host.channelInfo = request<LWChannelInfo>(LWCHANNELINFO_GLOBAL);
  g_host.textureFuncs = request<LWTextureFuncs>(LWTEXTUREFUNCS_GLOBAL);
  g_host.textureEditor = request<LWTxtrEdFuncs>(LWTXTREDFUNCS_GLOBAL);
  g_host.envelopeFuncs = request<LWEnvelopeFuncs>(LWENVELOPEFUNCS_GLOBAL);
  g_host.messageFuncs = request<LWMessageFuncs>(LWMESSAGEFUNCS_GLOBAL);
  g_host.sceneInfo = request<LWSceneInfo>(LWSCENEINFO_GLOBAL);
  // The panel services ask their client to leave the GlobalFunc there.
  if (g_host.panelFuncs)
    g_host.panelFuncs->globalFun = g_host.global;
  return g_host.itemInfo && g_host.objectInfo && g_host.objectFuncs && g_host.panelFuncs &&
         g_host.xpanelFuncs && g_host.channelInfo && g_host.textureFuncs && g_host.textureEditor &&
         g_host.envelopeFuncs && g_host.messageFuncs && g_host.sceneInfo;
}

// A null LWError means success, so rendering goes ahead; the work for each frame happens in
// kovaNewTime.
LWError initRender(LWInstance, int) {
  return nullptr;
}
void cleanupRender(LWInstance) {}

// The inst, item and rend tables are separate and each may be null. With rend null, the other two
// are still filled, but newTime is not handed over.
void fillHandlerRecord(LWDisplacementHandler *handler) {
  if (handler->inst) {
    handler->inst->create = kovaCreate;
    handler->inst->destroy = kovaDestroy;
    handler->inst->copy = kovaCopy;
    handler->inst->load = kovaLoad;
    handler->inst->save = kovaSave;
    handler->inst->descln = kovaDescln;
  }
  if (handler->item) {
    handler->item->useItems = kovaUseItems;
    handler->item->changeID = kovaChangeID;
    handler->item->changeName = nullptr;
  }
  if (handler->rend) {
    handler->rend->init = initRender;
    handler->rend->cleanup = cleanupRender;
    handler->rend->newTime = kovaNewTime;
  }
  // These two sit in the handler record itself, so they need no check of their own.
  handler->evaluate = kovaEvaluate;
  handler->flags = kovaFlags;
}

} // namespace

int activateHandler(int version, GlobalFunc *global, void *local, void *) {
  if (version != LWDISPLACEMENT_VERSION)
    return AFUNC_BADVERSION;
  g_host.global = global;
  // The order matters: the null test short-circuits before request could call a null function. A
  // failure returns before the record is touched, so the host receives no callbacks that would run
  // without their services.
  if (!global || !requestHandlerServices())
    return AFUNC_BADGLOBAL;
  if (local)
    fillHandlerRecord(static_cast<LWDisplacementHandler *>(local));
  return AFUNC_OK;
}

int activateInterface(int version, GlobalFunc *global, void *local, void *) {
  g_host.global = global;
  if (version != LWINTERFACE_VERSION)
    return AFUNC_BADVERSION;
  // LWInstUpdate is a function type, which static_cast cannot reach from void*, so request does
  // not fit here. A null global gives a null slot and ends in the same AFUNC_BADGLOBAL below.
  g_host.instanceUpdate =
      global ? reinterpret_cast<LWInstUpdate *>(global(LWINSTUPDATE_GLOBAL, GFUSE_TRANSIENT))
             : nullptr;
  if (!g_host.instanceUpdate)
    return AFUNC_BADGLOBAL;
  if (local) {
    auto *ui = static_cast<LWInterface *>(local);
    // With panel and command null, kovaOptions is the one entry the host gets for the interface.
    ui->panel = nullptr;
    ui->options = kovaOptions;
    ui->command = nullptr;
  }
  return AFUNC_OK;
}
