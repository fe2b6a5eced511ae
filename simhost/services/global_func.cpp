// The host's GlobalFunc: each service table by its name, or none for a service a test withholds.
#include <cstring>

#include "host.h"
#include "services/service_tables.h"

namespace simhost {

void *Host::service(const std::string &name) {
  // Tested before the names, so a withheld service looks just like one the host does not have:
  // both answer null.
  if (withheld_.count(name))
    return nullptr;
  if (name == LWITEMINFO_GLOBAL)
    return itemInfoService();
  if (name == LWOBJECTINFO_GLOBAL)
    return objectInfoService();
  if (name == LWOBJECTFUNCS_GLOBAL)
    return objectFuncsService();
  if (name == LWCHANNELINFO_GLOBAL)
    return channelInfoService();
  if (name == LWENVELOPEFUNCS_GLOBAL)
    return envelopeService();
  if (name == LWTEXTUREFUNCS_GLOBAL)
    return textureService();
  if (name == LWTXTREDFUNCS_GLOBAL)
    return textureEditorService();
  if (name == LWPANELFUNCS_GLOBAL)
    return panelService();
  if (name == LWXPANELFUNCS_GLOBAL)
    return xpanelService();
  if (name == LWMESSAGEFUNCS_GLOBAL)
    return messageService();
  if (name == LWSCENEINFO_GLOBAL)
    return sceneInfoService();
  // This service is a function rather than a table, and a function pointer does not convert to
  // void * without the cast.
  if (name == LWINSTUPDATE_GLOBAL)
    return reinterpret_cast<void *>(instanceUpdateService());
  return nullptr;
}

// The plug-in's entry point: it asks whichever host is current. The null test must precede the
// call, which builds a std::string from the name.
void *Host::globalFunc(const char *serviceName, int) {
  Host *host = current();
  if (!host || !serviceName)
    return nullptr;
  return host->service(serviceName);
}

} // namespace simhost
