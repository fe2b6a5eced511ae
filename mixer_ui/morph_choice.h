// The morph name a "Add Morph" or "Replace morph" pop-down chose, and the
// pop-down's items.
#pragma once

#include "host/host_services.h"

class MixerInstance;

// The pop-down's value indexes morphMapNames; null when it is out of range.
const char *chosenMorphName(MixerInstance *instance, LWControl *popDown);

// The pop-downs read morphMapNames through these each time they open, never
// keeping the array itself: "make group" may move the list to a larger one
// while the panels are open.
int morphNameCount(void *userData);
char *morphNameAt(void *userData, int index);
// A pop-down of the instance's morph names.
LWPanControlDesc morphNamesDesc();
