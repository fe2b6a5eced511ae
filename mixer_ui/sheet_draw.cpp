// Drawing the sheet: the panel sized to the canvas with the range fields
// under it, the background, the grid every 10 frames and the current frame,
// then the rows of the tab that is shown.
#include "host/panels.h"
#include "host/services.h"
#include "mixer_ui/sheet.h"
#include "mixer_ui/sheet_canvas.h"
#include "mixer_ui/sheet_rows.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/whole_number.h"

namespace {

const SheetColour gridColour = {100, 100, 100};
const SheetColour currentFrameColour = {255, 255, 255};
const int gridFrames = 10;
const int fieldsGap = 5;
const int endFieldFromRight = 60;

void setPanelSize(LWPanelID panel, int width, int height) {
  panels::setValue(panel, PAN_W, width);
  panels::setValue(panel, PAN_H, height);
}

// The fields keep what is stored (or what the user may be typing), also
// while the canvas shows less of a range than they hold.
void placeRangeFields(MixerInstance *instance, int width, int height) {
  LWControl **fields = instance->sheetControls;
  setControlPosition(fields[0], kSheetOrigin, height + fieldsGap);
  setControlPosition(fields[1], width - endFieldFromRight, height + fieldsGap);
  drawControl(fields[0], DR_REFRESH);
  drawControl(fields[1], DR_REFRESH);
}

void drawGrid(const SheetCanvas &canvas, int zoom) {
  int step = gridFrames * zoom;
  for (int x = kSheetBackgroundEdge; x < canvas.width(); x += step)
    canvas.fill(gridColour, x + 1, kSheetBackgroundEdge, 1, canvas.height());
}

// A frame outside the range would fall outside the canvas and is not drawn.
void drawCurrentFrame(const SheetCanvas &canvas, const MixerInstance *instance,
                      const SheetRange &range) {
  double frame = truncateToInt(instance->currentFrame);
  double x = (frame - range.start) * instance->sheetZoom + kSheetOrigin;
  if (x < kSheetOrigin + canvas.width())
    canvas.fill(currentFrameColour, x, kSheetBackgroundEdge, 1, canvas.height());
}

} // namespace

void drawSheet(LWPanelID panel, void *userData, DrMode) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance || !panel || panel != instance->sheetPanel || !panels::available())
    return;
  SheetRange range = shownSheetRange(instance);
  int width = sheetCanvasWidth(instance);
  int height = sheetCanvasHeight(instance);
  setPanelSize(panel, width + 6, height + 35);
  placeRangeFields(instance, width, height);
  setPanelSize(panel, width + 6, height + 35);
  SheetCanvas canvas(panel, width, height);
  if (!canvas.ready())
    return;
  canvas.fill(kSheetBackground, kSheetBackgroundEdge, kSheetBackgroundEdge, width + 2, height + 6);
  drawGrid(canvas, instance->sheetZoom);
  drawCurrentFrame(canvas, instance, range);
  if (instance->currentTab == Tab::Mixer) {
    drawSlotRows(canvas, instance, range);
    drawSlotKeyMarks(canvas, instance, range);
  } else if (instance->currentTab == Tab::Sequence) {
    drawKeyBars(canvas, instance, range);
  }
}
