// The sheet's mixer rows: each slot's value drawn frame by frame, in the colour of its mode.
#include "host/envelopes.h"
#include "host/scene_rate.h"
#include "host/services.h"
#include "mixer_ui/sheet.h"
#include "mixer_ui/sheet_canvas.h"
#include "mixer_ui/sheet_rows.h"
#include "model/mixer_instance.h"
#include "model/slot_envelopes.h"

namespace {

const SheetColour keyframesRow = {43, 52, 86};
const SheetColour drivenRow = {43, 86, 52};
const SheetColour groupRow = {47, 32, 0};
const SheetColour overRange = {188, 144, 67};
const SheetColour currentBaseline = {200, 200, 200};
const SheetColour otherBaseline = {0, 0, 0};

SheetColour rowColour(const MixerInstance *instance, const MixerSlot *slot) {
  SheetColour colour = slot->isGroupRef()                      ? groupRow
                       : slot->mode() == SlotSource::DrivenKey ? drivenRow
                                                               : keyframesRow;
  return slot == instance->currentSlot ? colour.doubled() : colour;
}

double framesPerSecond() {
  return sceneFramesPerSecond();
}

// The slot's value at the frame as its envelope for its mode gives it; a
// slot without one (or a scene without a frame rate) shows its value.
double valueAt(const MixerSlot *slot, double frame, double fps) {
  SlotSource kind = slot->keyedSource();
  LWEnvelopeID envelope = slot->envelope(kind);
  if (!envelope || !envelopes::available() || !(fps > 0.0))
    return slot->value();
  double time = frame / fps;
  if (kind == SlotSource::DrivenKey && slot->driverChannel() && slot->driverItem())
    time = driverInput(slot, time);
  return envelopes::evaluate(envelope, time);
}

// A frame's zoom columns show the value at its last sub-step, so that is
// the one value read per frame.
void drawBars(const SheetCanvas &canvas, const MixerInstance *instance, const SheetRange &range,
              const MixerSlot *slot, int top) {
  SheetColour colour = rowColour(instance, slot);
  int zoom = instance->sheetZoom;
  // 0 at zoom 1 and 0.75 at zoom 4, where frame 10 is read at 10.75.
  double lastSubStep = double(zoom - 1) / zoom;
  double fps = framesPerSecond();
  int baseline = top + kSheetFullBar;
  for (int frame = range.start; frame < range.end; ++frame) {
    int h = sheetBarHeight(valueAt(slot, frame + lastSubStep, fps));
    if (h == 0)
      continue;
    double x = double(frame - range.start) * zoom + kSheetOrigin;
    // Judged on whole pixels: the other colour starts at a bar of 11, or at any bar below the
    // line.
    const SheetColour &barColour = h > kSheetFullBar || h < 0 ? overRange : colour;
    // Bars grow away from the baseline: in the first row, where it lies at y = 14, a 5-pixel bar
    // covers 9 to 13, and a negative one starts at 14.
    if (h > 0)
      canvas.fill(barColour, x, baseline - h, zoom, h);
    else
      canvas.fill(barColour, x, baseline, zoom, -h);
  }
}

} // namespace

void drawSlotRows(const SheetCanvas &canvas, const MixerInstance *instance,
                  const SheetRange &range) {
  if (!instance || !instance->slots)
    return;
  int top = kSheetOrigin;
  for (MixerSlot *slot = instance->slots->nextSlot(); slot; slot = slot->nextSlot()) {
    drawBars(canvas, instance, range, slot, top);
    const SheetColour &line = slot == instance->currentSlot ? currentBaseline : otherBaseline;
    // Drawn after the bars, so that the line stays visible over the first pixel row of a negative
    // bar.
    canvas.fill(line, kSheetOrigin, top + kSheetFullBar, canvas.width(), 1);
    top += kSheetMixerRow;
  }
}
