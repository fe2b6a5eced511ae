// The plug-in's own drawing on a panel, sent to the page compactly: the
// plotted pixels as runs along a row, in plotting order (a later run paints
// over an earlier one, as on the panel), and a version that changes only
// with the drawing, so the page is sent a drawing it does not hold only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/panel_model.h"

namespace simhost {

// One run: `length` pixels of colour `rgb` (0xRRGGBB) from (x, y) rightwards.
struct PixelRun {
  std::int32_t x, y, length, rgb;
};

std::vector<PixelRun> pixelRuns(const std::vector<PanelPixel> &pixels);

struct PanelDrawing {
  std::string version; // hex digits; equal drawings have equal versions
  std::string runs;    // base64 of the runs, four little-endian int32 each
};

PanelDrawing encodeDrawing(const PanelRecord &panel);

std::string base64(const void *data, std::size_t size);

} // namespace simhost
