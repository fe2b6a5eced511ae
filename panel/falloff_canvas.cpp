// The falloff canvas: the selected effector's weight over the distance from
// its centre (left edge) to its radius (right edge), full weight along the
// top and none at the bottom, plotted pixel by pixel.
#include "deform/curve_param.h"
#include "host/panels.h"
#include "host/services.h"
#include "model/mixer_instance.h"
#include "panel/effectors_tab.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/whole_number.h"

namespace {

// The canvas's frame takes these off the drawing area.
const int frameWidth = 6;
const int frameHeight = 8;

// The column where the decline begins, kept within the curve whatever the
// falloff (a saved block may hold any number).
int declineStart(double falloff, int width) {
  if (!(falloff > 0.0))
    return 0;
  if (falloff >= 1.0)
    return width;
  return truncateToInt(falloff * width);
}

} // namespace

int falloffCurveRow(const Effector *effector, int x, int width, int height) {
  if (!effector || width <= 0 || height <= 0)
    return 0;
  int start = declineStart(effector->falloff(), width);
  if (x < start)
    return 0;
  CurveParam curve;
  curve.setSpan(start, width, x);
  double e = curve.ease(effector->easeIn(), effector->easeOut());
  if (!(e > 0.0))
    return 0;
  int row = truncateToInt(e * height);
  return row > height ? height : row;
}

void drawFalloffCanvas(LWControlID id, void *userData, DrMode mode) {
  MixerInstance *instance = instanceFromUserData(userData);
  LWControl *canvas = static_cast<LWControl *>(id);
  if (!instance || !canvas || mode == DR_ERASE || !instance->currentEffector ||
      instance->currentTab != Tab::Effectors || !instance->panel || !panels::drawFuncs() ||
      !panels::drawFuncs()->drawRGBPixel)
    return;
  int x0 = controlAttribute(canvas, CTL_HOTX);
  int y0 = controlAttribute(canvas, CTL_HOTY);
  int width = controlAttribute(canvas, CTL_W) - frameWidth;
  int height = controlAttribute(canvas, CTL_H) - frameHeight;
  if (width <= 0 || height < 0)
    return;
  DrawFuncs *draw = panels::drawFuncs();
  for (int x = 0; x < width; ++x)
    draw->drawRGBPixel(instance->panel, 255, 255, 255, x0 + x,
                       y0 + falloffCurveRow(instance->currentEffector, x, width, height));
}
