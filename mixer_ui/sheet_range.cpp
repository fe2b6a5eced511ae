// The sheet's two range fields. Typing one end moves the other when the
// range would be empty (by 100 frames) or wider than the canvas shows (to
// the widest range), so that the end just typed is kept.
#include "mixer_ui/sheet.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

const int reversedRangeGap = 100;

void setStart(MixerInstance *instance, int frame) {
  instance->sheetStartFrame = clampSheetFrame(frame);
  if (instance->sheetStartFrame >= instance->sheetEndFrame)
    instance->sheetEndFrame = instance->sheetStartFrame + reversedRangeGap;
  boundSheetRange(instance);
}

// Bounding keeps the start and moves the end, so the start is worked out
// here from the end the user typed.
void setEnd(MixerInstance *instance, int frame) {
  instance->sheetEndFrame = clampSheetFrame(frame);
  if (instance->sheetEndFrame <= instance->sheetStartFrame)
    instance->sheetStartFrame = instance->sheetEndFrame - reversedRangeGap;
  if (instance->sheetEndFrame - instance->sheetStartFrame > kSheetMaxFrames)
    instance->sheetStartFrame = instance->sheetEndFrame - kSheetMaxFrames;
  boundSheetRange(instance);
}

void showRange(MixerInstance *instance) {
  LWControl **fields = instance->sheetControls;
  setControlInt(fields[0], instance->sheetStartFrame);
  setControlInt(fields[1], instance->sheetEndFrame);
  drawControl(fields[0], DR_REFRESH);
  drawControl(fields[1], DR_REFRESH);
}

} // namespace

bool applySheetRow(MixerInstance *instance, LWControl *control) {
  if (!instance || !control || !instance->sheetPanel)
    return false;
  if (control == instance->sheetControls[0])
    setStart(instance, controlInt(control));
  else if (control == instance->sheetControls[1])
    setEnd(instance, controlInt(control));
  else
    return false;
  showRange(instance);
  redrawSheet(instance);
  return true;
}
