/*
 * Declares the two activation entry points, both matching the ActivateFunc signature.
 */
#pragma once

#include "host/host_services.h"

int activateHandler(int version, GlobalFunc *global, void *local, void *serverData);
int activateInterface(int version, GlobalFunc *global, void *local, void *serverData);
