// Module-wide slots for the host services, filled by activation.
#include "host/services.h"

// Holds the shared table slots, null until filled, and wraps three host calls that are skipped
// while their slot is empty.
HostServices g_host;

void showError(const char *line1, const char *line2) {
  // The table may be present with its error entry null.
  if (g_host.messageFuncs && g_host.messageFuncs->error)
    g_host.messageFuncs->error(line1, line2);
}

void showWarning(const char *line1, const char *line2) {
  if (g_host.messageFuncs && g_host.messageFuncs->warning)
    g_host.messageFuncs->warning(line1, line2);
}

void requestInstanceUpdate(LWInstance instance) {
  if (g_host.instanceUpdate)
    g_host.instanceUpdate(LWDISPLACEMENT_HCLASS, instance);
}
