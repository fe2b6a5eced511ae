// The item info service behind one set of calls, each owning the check for a withheld table.
#include "host/items.h"

#include "host/services.h"

namespace items {
namespace {

LWItemInfo *info() {
  return g_host.itemInfo;
}

} // namespace

bool available() {
  return info() != nullptr;
}

const char *name(LWItemID item) {
  return info() ? info()->name(item) : nullptr;
}

LWChanGroupID channelGroup(LWItemID item) {
  return info() ? info()->chanGroup(item) : nullptr;
}

void param(LWItemID item, LWItemParam which, LWTime time, LWDVector value) {
  if (info())
    info()->param(item, which, time, value);
}

void controller(LWItemID item, LWItemParam which, int codes[3]) {
  if (info())
    info()->controller(item, which, codes);
}

} // namespace items
