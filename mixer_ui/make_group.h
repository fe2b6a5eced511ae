// "make group": the selected slots of the mixer list become the members of a
// new group, and a reference to the group takes their place at the list's end.
#pragma once

#include "host/host_services.h"
#include "model/text_string.h"

class MixerInstance;

void onMakeGroup(LWControlID control, void *userData);

// The modal "enter group name" dialog: the typed name, or the empty text when
// the dialog was cancelled or a group already bears the name (then said so).
TextString askGroupName(MixerInstance *instance);
