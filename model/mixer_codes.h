// The coded values the saved block, the panels and the deformation share. The underlying values
// are the block's, so a block reads and writes the same bytes, and a code no name stands for still
// round-trips (each switch sends it to its default).
#pragma once

// The build number that versions the block (and shows in the panel's title); blocks of later
// builds are refused.
const int kBlockVersion = 2257;

// How the sequence runs between its keys. PerKey ("none" in the panel) lets each span use the
// code of the key that ends it.
enum class Interpolation : int {
  PerKey = 0,
  Linear = 1,
  NoCurve = 2, // never offered; gives no displacement
  CatmullRom = 3,
  BSpline = 4,
  Tcb = 5
};

// Which of a slot's envelopes gives its value while blending is off: the slot's mode, and the
// index of the envelope it reads. Any other code holds the value at 1.
enum class SlotSource : int { Keyframes = 0, DrivenKey = 1 };
const SlotSource kSlotSources[] = {SlotSource::Keyframes, SlotSource::DrivenKey};

// The tabs of the main panel, in the order of its tab row.
enum class Tab : int { Sequence = 0, Effectors = 1, Mixer = 2, Common = 3 };
const Tab kTabs[] = {Tab::Sequence, Tab::Effectors, Tab::Mixer, Tab::Common};
