// Numbers drawn as seven-segment digits with plain strokes: labels that look
// the same on every machine and need no installed fonts.
#pragma once

#include <cairo.h>

namespace simhost {

// Draws `number` (with a leading minus when negative) with its top-left
// corner at left, top; digits are `height` pixels high and half as wide.
// Uses the current source colour and line width. Returns the drawn width.
double drawSegmentNumber(cairo_t *cr, double left, double top, double height, long long number);

} // namespace simhost
