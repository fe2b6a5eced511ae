// The rows the sheet's canvas shows: the mixer slots' value bars and key
// marks, and the sequence keys' bars.
#pragma once

class MixerInstance;
class SheetCanvas;
struct SheetRange;

// One row per slot, 15 pixels apart: a bar per frame for the slot's value
// (from its envelope for its mode, read at the frame or at the driver's
// value then) over a baseline.
void drawSlotRows(const SheetCanvas &canvas, const MixerInstance *instance,
                  const SheetRange &range);
// A red mark on each row's baseline at every key of the slot's keyframe
// envelope, or of its driver channel's own envelope in driven-key mode.
void drawSlotKeyMarks(const SheetCanvas &canvas, const MixerInstance *instance,
                      const SheetRange &range);
// One bar per key, 10 pixels apart, from its frame to the next key's (the
// last to the end of the range).
void drawKeyBars(const SheetCanvas &canvas, const MixerInstance *instance, const SheetRange &range);
