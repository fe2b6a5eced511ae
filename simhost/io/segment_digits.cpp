// Numbers drawn as seven-segment digits with plain strokes: labels that look the same on every
// machine and need no installed fonts.
#include "io/segment_digits.h"

#include <array>
#include <string>

namespace simhost {
namespace {

// Segment bits: a top, b upper right, c lower right, d bottom, e lower left,
// f upper left, g middle.
enum : unsigned { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

constexpr std::array<unsigned, 10> kDigitSegments = {
    A | B | C | D | E | F, B | C,         A | B | D | E | G,
    A | B | C | D | G,     B | C | F | G, A | C | D | F | G,
    A | C | D | E | F | G, A | B | C,     A | B | C | D | E | F | G,
    A | B | C | D | F | G};

struct Segment {
  unsigned bit;
  double x0, y0, x1, y1; // in units of the digit's width (x) and height (y)
};

constexpr std::array<Segment, 7> kSegments = {{
    {A, 0, 0, 1, 0},
    {B, 1, 0, 1, 0.5},
    {C, 1, 0.5, 1, 1},
    {D, 0, 1, 1, 1},
    {E, 0, 0.5, 0, 1},
    {F, 0, 0, 0, 0.5},
    {G, 0, 0.5, 1, 0.5},
}};

void drawSegments(cairo_t *cr, double left, double top, double width, double height,
                  unsigned segments) {
  for (const Segment &segment : kSegments)
    if (segments & segment.bit) {
      cairo_move_to(cr, left + segment.x0 * width, top + segment.y0 * height);
      cairo_line_to(cr, left + segment.x1 * width, top + segment.y1 * height);
    }
  cairo_stroke(cr);
}

} // namespace

double drawSegmentNumber(cairo_t *cr, double left, double top, double height, long long number) {
  double width = height / 2;
  double advance = width * 1.6;
  std::string text = std::to_string(number);
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned segments = text[i] == '-' ? unsigned(G) : kDigitSegments[std::size_t(text[i] - '0')];
    drawSegments(cr, left + double(i) * advance, top, width, height, segments);
  }
  return double(text.size()) * advance - (advance - width);
}

} // namespace simhost
