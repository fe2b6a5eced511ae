// The frame's update: the time as a whole frame, effectors placed, driver motion read and every
// slot's value from its envelope. It draws no panel: the boundary shows the frame afterwards.
#pragma once

#include "host/host_services.h"

class MixerInstance;

void advanceFrame(MixerInstance *instance, LWFrame frame, LWTime time);
