// The callbacks that activation hands to the host. Each is implemented by the
// subsystem that owns it; the shell only wires them into the host's records.
#pragma once

#include "host/host_services.h"

// Instance lifecycle and item dependencies.
LWInstance kovaCreate(void *priv, void *context, LWError *error);
void kovaDestroy(LWInstance instance);
const char *kovaDescln(LWInstance instance);
unsigned int kovaFlags(LWInstance instance);
const LWItemID *kovaUseItems(LWInstance instance);
void kovaChangeID(LWInstance instance, const LWItemID *pairs);

// Deformation.
LWError kovaNewTime(LWInstance instance, LWFrame frame, LWTime time);
void kovaEvaluate(LWInstance instance, LWDisplacementAccess *access);

// Persistence.
LWError kovaLoad(LWInstance instance, const LWLoadState *state);
LWError kovaSave(LWInstance instance, const LWSaveState *state);
LWError kovaCopy(LWInstance to, LWInstance from);

// The main panel.
LWError kovaOptions(LWInstance instance);
