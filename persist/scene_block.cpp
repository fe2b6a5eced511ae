#include "host/callbacks.h"

LWError kovaLoad(LWInstance, const LWLoadState *) { return nullptr; }
LWError kovaSave(LWInstance, const LWSaveState *) { return nullptr; }
