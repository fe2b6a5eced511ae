#include "host/callbacks.h"

LWInstance kovaCreate(void *, void *, LWError *) { return nullptr; }
void kovaDestroy(LWInstance) {}
const char *kovaDescln(LWInstance) { return "Kova"; }
unsigned int kovaFlags(LWInstance) { return 0; }
const LWItemID *kovaUseItems(LWInstance) { return nullptr; }
void kovaChangeID(LWInstance, const LWItemID *) {}
