// The only caller of the host's item info. Without the table every call does nothing and answers
// null or zeros, as a host that withheld it would leave the plug-in.
#pragma once

#include "host/host_services.h"

namespace items {

bool available();

const char *name(LWItemID item);
LWChanGroupID channelGroup(LWItemID item);
// The item's parameter (position, rotation, ...) at the time; zeros without the table.
void param(LWItemID item, LWItemParam which, LWTime time, LWDVector value);
// Which controller drives each of the parameter's three channels; zeros without the table.
void controller(LWItemID item, LWItemParam which, int codes[3]);

} // namespace items
