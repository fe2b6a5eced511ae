#include "host/callbacks.h"

LWError kovaOptions(LWInstance) { return nullptr; }
