// The time-weight map travels by name, because the object's weight maps may
// be listed in another order (or be gone) where the choice is read back.
#pragma once

class MixerInstance;

// The chosen entry of the instance's weight-map names; the empty text when
// the index lies outside the list (the object lost weight maps).
const char *chosenWeightMapName(const MixerInstance *instance);

// Index of the first entry of the instance's weight-map names equal to the
// name; 0 ("<none>") when none is.
int weightMapIndex(const MixerInstance *instance, const char *name);
