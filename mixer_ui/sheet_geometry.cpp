// The sheet's canvas size, its frame range and the height of a value's bar.
#include "mixer_ui/sheet.h"
#include "mixer_ui/sheet_canvas.h"
#include "model/mixer_instance.h"
#include "panel/whole_number.h"

namespace {

const int minimumWidth = 200;
const int reversedRangeGap = 100;

} // namespace

int clampSheetFrame(int frame) {
  if (frame > kSheetFrameLimit)
    return kSheetFrameLimit;
  return frame < -kSheetFrameLimit ? -kSheetFrameLimit : frame;
}

SheetRange shownSheetRange(const MixerInstance *instance) {
  if (!instance)
    return {0, minimumWidth};
  // Clamping comes before the subtraction below, so the span is at most 200000000 and fits an int.
  int start = clampSheetFrame(instance->sheetStartFrame);
  int end = clampSheetFrame(instance->sheetEndFrame);
  // A stored range of 50 to 20 is shown as 50 to 150.
  if (start >= end)
    end = start + reversedRangeGap;
  if (end - start > kSheetMaxFrames)
    end = start + kSheetMaxFrames;
  return {start, end};
}

void boundSheetRange(MixerInstance *instance) {
  if (!instance)
    return;
  SheetRange range = shownSheetRange(instance);
  instance->sheetStartFrame = range.start;
  instance->sheetEndFrame = range.end;
}

// Has to run before anything is drawn, as the grid, bars and marks all read the sheetZoom stored
// here.
int sheetCanvasWidth(MixerInstance *instance) {
  if (!instance)
    return minimumWidth;
  SheetRange range = shownSheetRange(instance);
  int span = range.end - range.start;
  int zoom = 1;
  // 30 frames become 60, 120, then 240 pixels at zoom 8. The loop ends because shownSheetRange
  // never returns an empty range; a span of 0 would double forever.
  while (span < minimumWidth) {
    span *= 2;
    zoom *= 2;
  }
  instance->sheetZoom = zoom;
  return span;
}

int sheetCanvasHeight(const MixerInstance *instance) {
  if (!instance)
    return 0;
  // Both lists count whichever tab is shown, so changing tabs keeps the height: 4 keys and 3 slots
  // give the larger of 40 and 45.
  int keyRows = instance->keys ? kSheetSequenceRow * instance->keys->count() : 0;
  int slotRows = instance->slots ? kSheetMixerRow * instance->slots->count() : 0;
  if (keyRows == 0 && slotRows == 0)
    return instance->sheetDefaultHeight;
  return keyRows > slotRows ? keyRows : slotRows;
}

int sheetBarHeight(double value) {
  // A value of 2.0 would be 20 pixels and is held at 13; -1.0 is held at -2.
  int height = truncateToInt(value * kSheetFullBar);
  if (height > kSheetFullBar + kSheetBarOverhang)
    return kSheetFullBar + kSheetBarOverhang;
  return height < -kSheetBarUnderhang ? -kSheetBarUnderhang : height;
}
