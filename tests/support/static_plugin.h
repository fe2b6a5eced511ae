// Activates the plug-in's own code (the static library) against the current
// simulated host, as the host activates kova.p: the handler and then the
// interface, which acquires "Instance Update".
#pragma once

#include "host.h"
#include "host/activation.h"

inline bool activateStaticPlugin() {
  LWInstanceFuncs inst{};
  LWItemFuncs item{};
  LWRenderFuncs rend{};
  LWDisplacementHandler handler{&inst, &item, &rend, nullptr, nullptr};
  return activateHandler(LWDISPLACEMENT_VERSION, simhost::Host::globalFunc, &handler, nullptr) ==
             AFUNC_OK &&
         activateInterface(LWINTERFACE_VERSION, simhost::Host::globalFunc, nullptr, nullptr) ==
             AFUNC_OK;
}
