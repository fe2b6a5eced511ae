#include "host/callbacks.h"

LWError kovaCopy(LWInstance, LWInstance) { return nullptr; }
