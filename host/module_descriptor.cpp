#include "host/activation.h"
#include "host/host_services.h"

namespace {

void *startup() { return reinterpret_cast<void *>(4); }
void shutdown(void *) {}

ServerRecord servers[] = {
    {LWDISPLACEMENT_HCLASS, "Kova", activateHandler, nullptr},
    {LWDISPLACEMENT_ICLASS, "Kova", activateInterface, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

} // namespace

// The one symbol a host looks for in the module file.
extern "C" {
__attribute__((visibility("default"))) ModuleDescriptor _mod_descrip = {
    MOD_SYSSYNC, MOD_SYSVER, MOD_MACHINE, startup, shutdown, servers,
};
}
