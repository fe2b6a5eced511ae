// Where a slider's knob sits along its track.
#pragma once

namespace simhost {

// The value's place in min .. max from 0 to 1, clamped; 0 for an empty or
// upside-down range. Any ints at all, INT_MIN and INT_MAX included: a
// range may come from a saved state.
double sliderFraction(int value, int min, int max);

} // namespace simhost
