// The module descriptor, the one symbol a host looks for in kova.p: the servers and the start-up
// and shut-down calls.
#include "host/activation.h"
#include "host/host_services.h"

namespace {

void *startup() {
  return reinterpret_cast<void *>(4);
}
void shutdown(void *) {}

ServerRecord servers[] = {
    {LWDISPLACEMENT_HCLASS, "Kova", activateHandler, nullptr},
    {LWDISPLACEMENT_ICLASS, "Kova", activateInterface, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

} // namespace

// The one symbol a host looks for in the module file: a DLL export on
// Windows, the one default-visibility symbol elsewhere.
#ifdef _WIN32
#define KOVA_EXPORT __declspec(dllexport)
#else
#define KOVA_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
KOVA_EXPORT ModuleDescriptor _mod_descrip = {
    MOD_SYSSYNC, MOD_SYSVER, MOD_MACHINE, startup, shutdown, servers,
};
}
