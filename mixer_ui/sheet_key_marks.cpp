// The sheet's key marks: a tick at each key of the envelope a slot's mode reads.
#include "host/channels.h"
#include "host/envelopes.h"
#include "host/scene_rate.h"
#include "host/services.h"
#include "mixer_ui/sheet.h"
#include "mixer_ui/sheet_canvas.h"
#include "mixer_ui/sheet_rows.h"
#include "model/mixer_instance.h"
#include "model/slot_envelopes.h"
#include "panel/whole_number.h"

namespace {

// Places the key marks in two steps: the slot's mode picks an envelope, then that envelope's keys
// are walked and their times turned into frames and x positions. Rows advance exactly as in
// drawSlotRows, which keeps a mark with its own slot's bars.
const SheetColour keyMark = {255, 0, 0};

// Driven-key slots mark the keys of the driver channel's own curve.
LWEnvelopeID markedEnvelope(const MixerSlot *slot) {
  if (slot->mode() == SlotSource::Keyframes)
    return slot->envelope(SlotSource::Keyframes);
  if (slot->mode() == SlotSource::DrivenKey)
    return channels::envelope(slot->driverChannel());
  return nullptr;
}

void markKeys(const SheetCanvas &canvas, const MixerInstance *instance, const SheetRange &range,
              LWEnvelopeID envelope, int top, double fps) {
  for (LWEnvKeyframeID key = envelopes::nextKey(envelope, nullptr); key;
       key = envelopes::nextKey(envelope, key)) {
    double time = envelopes::keyTime(envelope, key);
    // At 30 frames per second a key at 0.5 seconds is frame 15; with the range starting at 10 and
    // zoom 4 it lands at x 24.
    double frame = truncateToInt(time * fps);
    double x = (frame - range.start) * instance->sheetZoom + kSheetOrigin;
    canvas.fill(keyMark, x, top + 9, 1, 3);
  }
}

} // namespace

void drawSlotKeyMarks(const SheetCanvas &canvas, const MixerInstance *instance,
                      const SheetRange &range) {
  double fps = sceneFramesPerSecond();
  if (!instance || !instance->slots || fps <= 0.0)
    return;
  int top = kSheetOrigin;
  for (MixerSlot *slot = instance->slots->nextSlot(); slot; slot = slot->nextSlot()) {
    if (LWEnvelopeID envelope = markedEnvelope(slot))
      markKeys(canvas, instance, range, envelope, top, fps);
    // Slots without an envelope still take up a row, or the marks below them would slip upwards.
    top += kSheetMixerRow;
  }
}
