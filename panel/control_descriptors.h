// Descriptors of the panel controls, as the host's addControl takes them.
#pragma once

#include "host/host_services.h"

LWPanControlDesc areaDesc(int width, int height);
LWPanControlDesc choiceDesc(const char **items, int layout);
LWPanControlDesc rangeDesc(int width, int min, int max);
LWPanControlDesc typeDesc(LWType type);
// A list of width 230 showing 8 rows, with its table callbacks.
LWPanControlDesc listDesc(int (*count)(void *), char *(*cell)(void *, int, int),
                          int (*width)(void *, int));
LWPanControlDesc itemDesc(int itemType, int width);
