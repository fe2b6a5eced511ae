// Filled boxes on the sheet's canvas, each cut to the canvas's background
// area: whatever a value, frame or range makes of a box, nothing is drawn
// over the range fields or outside the panel.
#pragma once

#include "host/host_services.h"

struct SheetColour {
  int r, g, b;
  // The current slot's row and the current key's bar stand out this way.
  SheetColour doubled() const { return {2 * r, 2 * g, 2 * b}; }
};

class SheetCanvas {
public:
  // The canvas is width x height pixels with its origin at (4, 4).
  SheetCanvas(LWPanelID panel, int width, int height);
  virtual ~SheetCanvas() {}

  // False when the host gives no way to draw.
  bool ready() const { return draw_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The box (x, y, w, h) in panel coordinates, in doubles so that no frame
  // far out of range overflows on the way.
  void fill(const SheetColour &colour, double x, double y, double w, double h) const;

private:
  LWPanelID panel_;
  DrawFuncs *draw_;
  int width_;
  int height_;
};

// The canvas background, the background box's left and top edge.
const SheetColour kSheetBackground = {128, 128, 128};
const int kSheetBackgroundEdge = 3;
// Row tops and bars start here.
const int kSheetOrigin = 4;
// Mixer rows: a 10-pixel bar area and a 5-pixel gap; sequence rows: no gap.
const int kSheetMixerRow = 15;
const int kSheetSequenceRow = 10;
