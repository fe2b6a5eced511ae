#include "host/callbacks.h"

void kovaEvaluate(LWInstance, LWDisplacementAccess *) {}
