// The sheet's sequence rows: each key of the sequence drawn as a bar at its frame.
#include "mixer_ui/sheet.h"
#include "mixer_ui/sheet_canvas.h"
#include "mixer_ui/sheet_rows.h"
#include "model/mixer_instance.h"
#include "panel/whole_number.h"

namespace {

// Walks the linked sequence from the node after the head, one row per key. Bars go to the canvas
// uncut, as SheetCanvas does the clipping.
const SheetColour keyBar = {86, 30, 10};

} // namespace

void drawKeyBars(const SheetCanvas &canvas, const MixerInstance *instance,
                 const SheetRange &range) {
  if (!instance || !instance->keys)
    return;
  int top = kSheetOrigin;
  int zoom = instance->sheetZoom;
  for (MorphKey *key = instance->keys->nextKey(); key; key = key->nextKey()) {
    double frame = truncateToInt(key->frame());
    MorphKey *next = key->nextKey();
    // The difference is truncated, not the two ends: keys at 1.5 and 3.4 give 1 frame. With zoom 4
    // that bar is 4 pixels wide.
    double length = next ? truncateToInt(next->frame() - key->frame()) : range.end - frame;
    const SheetColour colour = key == instance->currentKey ? keyBar.doubled() : keyBar;
    canvas.fill(colour, (frame - range.start) * zoom + kSheetOrigin, top, length * zoom,
                kSheetSequenceRow);
    top += kSheetSequenceRow;
  }
}
