#include "host/callbacks.h"

LWError kovaNewTime(LWInstance, LWFrame, LWTime) { return nullptr; }
