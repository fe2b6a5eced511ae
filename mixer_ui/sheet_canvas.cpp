// Filled boxes on the sheet's canvas, each cut to the canvas's background area.
#include "mixer_ui/sheet_canvas.h"

#include "host/panels.h"
#include "host/services.h"

namespace {

double larger(double a, double b) {
  return a > b ? a : b;
}

double smaller(double a, double b) {
  return a < b ? a : b;
}

// NaN fails both comparisons and infinities fail one, so neither passes.
bool finite(double v) {
  return v > -1e300 && v < 1e300;
}

} // namespace

// draw_ stays null without a panel or a box function, which turns each fill into a no-op.
SheetCanvas::SheetCanvas(LWPanelID panel, int width, int height)
    : panel_(panel), draw_(nullptr), width_(width), height_(height) {
  if (panel && panels::drawFuncs() && panels::drawFuncs()->drawRGBBox)
    draw_ = panels::drawFuncs();
}

void SheetCanvas::fill(const SheetColour &colour, double x, double y, double w, double h) const {
  if (!draw_ || !finite(x) || !finite(y) || !finite(w) || !finite(h) || !(w > 0.0) || !(h > 0.0))
    return;
  double left = kSheetBackgroundEdge;
  double top = kSheetBackgroundEdge;
  double right = left + width_ + 2;
  double bottom = top + height_ + 6;
  double x0 = larger(x, left);
  double y0 = larger(y, top);
  double x1 = smaller(x + w, right);
  double y1 = smaller(y + h, bottom);
  // A box wholly outside the area ends up with its edges crossed and is dropped.
  if (!(x1 > x0) || !(y1 > y0))
    return;
  // Converted to int only after cutting, which keeps huge coordinates out of the conversion.
  // Fractions are dropped: edges 10.6 and 12.4 give x 10 and width 1.
  draw_->drawRGBBox(panel_, colour.r, colour.g, colour.b, int(x0), int(y0), int(x1 - x0),
                    int(y1 - y0));
}
