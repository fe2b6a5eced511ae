// A PNG contact sheet of a few frames of a deformed mesh.
#include "io/preview_png.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "io/png_file.h"
#include "io/segment_digits.h"

namespace simhost {
namespace {

using Frames = std::vector<std::pair<int, std::vector<Point>>>;

// Pixels kept free on each side of the drawing inside a cell.
constexpr double kMargin = 10;
constexpr double kLabelHeight = kPreviewLabelHeight;

struct SurfaceDeleter {
  void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t *context) const { cairo_destroy(context); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// Tests z as well, so a point is dropped for a bad z even though only x and y are drawn.
bool isFinite(const Point &point) {
  return std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]);
}

// Maps object x, y to pixels inside a cell whose top-left corner is given.
class FrontView {
public:
  // Takes one bounding box over the finite points of all frames, then derives the centre and scale
  // that every cell uses.
  explicit FrontView(const Frames &frames) {
    double low[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    // Starting from inverted extremes lets the first finite point set both bounds; if there is
    // none, low stays above high, which the test below relies on.
    double high[2] = {-low[0], -low[1]};
    for (const auto &frame : frames)
      for (const Point &point : frame.second)
        if (isFinite(point))
          for (int axis = 0; axis < 2; ++axis) {
            low[axis] = std::min(low[axis], double(point[std::size_t(axis)]));
            high[axis] = std::max(high[axis], double(point[std::size_t(axis)]));
          }
    if (low[0] > high[0])
      return; // nothing finite to draw
    for (int axis = 0; axis < 2; ++axis)
      centre_[axis] = 0.5 * (low[axis] + high[axis]);
    double width = kPreviewCellSize - 2 * kMargin;
    double height = kPreviewCellSize - kLabelHeight - 2 * kMargin;
    double spanX = high[0] - low[0], spanY = high[1] - low[1];
    // The smaller ratio fits both directions and keeps the proportions. The area is 220 by 194
    // pixels, so a mesh 2 wide and 4 high gets min(110, 48.5) = 48.5. A flat direction yields the
    // maximum, which leaves the choice to the other one.
    scale_ = std::min(spanX > 0 ? width / spanX : std::numeric_limits<double>::max(),
                      spanY > 0 ? height / spanY : std::numeric_limits<double>::max());
    if (scale_ == std::numeric_limits<double>::max())
      scale_ = 1; // a single spot: any scale shows it
  }

  double x(double cellLeft, const Point &point) const {
    return cellLeft + 0.5 * kPreviewCellSize + (point[0] - centre_[0]) * scale_;
  }
  double y(double cellTop, const Point &point) const {
    // The middle of the area below the label, 26 + 107 = 133 pixels under the cell's top. The
    // offset is subtracted because cairo's y grows downwards while the object's grows upwards.
    double middle = cellTop + kLabelHeight + 0.5 * (kPreviewCellSize - kLabelHeight);
    return middle - (point[1] - centre_[1]) * scale_;
  }

private:
  double centre_[2] = {0, 0};
  double scale_ = 1;
};

// Points that belong to no drawable polygon are shown as dots.
std::vector<bool> loosePoints(const Mesh &mesh, std::size_t pointCount) {
  // Decided from the mesh alone, not from what was drawn: a finite point whose polygon is left out
  // for a non-finite neighbour does not become a dot.
  std::vector<bool> loose(pointCount, true);
  for (const auto &polygon : mesh.polygons)
    if (polygon.size() >= 2)
      for (std::uint32_t index : polygon)
        if (index < pointCount)
          loose[index] = false;
  return loose;
}

// The index test must come before the lookup, as the mesh may refer to points the frame does not
// have.
bool drawable(const std::vector<std::uint32_t> &polygon, const std::vector<Point> &points) {
  if (polygon.size() < 2)
    return false;
  return std::all_of(polygon.begin(), polygon.end(), [&](std::uint32_t index) {
    return index < points.size() && isFinite(points[index]);
  });
}

void drawLabel(cairo_t *cr, double left, double top, int frame) {
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  drawSegmentNumber(cr, left + 7, top + 6, kLabelHeight - 12, frame);
}

void drawWireframe(cairo_t *cr, const FrontView &view, double left, double top, const Mesh &mesh,
                   const std::vector<Point> &points) {
  cairo_set_source_rgb(cr, 0.15, 0.25, 0.55);
  cairo_set_line_width(cr, 1);
  for (const auto &polygon : mesh.polygons) {
    if (!drawable(polygon, points))
      continue;
    const Point &first = points[polygon.front()];
    cairo_move_to(cr, view.x(left, first), view.y(top, first));
    for (std::size_t i = 1; i < polygon.size(); ++i) {
      const Point &point = points[polygon[i]];
      cairo_line_to(cr, view.x(left, point), view.y(top, point));
    }
    // A two-point polygon stays a single open line; closing it would only run back over it.
    if (polygon.size() >= 3)
      cairo_close_path(cr);
  }
  // All polygons are gathered in one path and stroked once. The stroke also clears the path, so
  // the fill below covers only the dots.
  cairo_stroke(cr);

  std::vector<bool> loose = loosePoints(mesh, points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    if (loose[i] && isFinite(points[i])) {
      // Without a new sub-path cairo_arc would join each dot to the previous one with a line.
      cairo_new_sub_path(cr);
      cairo_arc(cr, view.x(left, points[i]), view.y(top, points[i]), 1.5, 0, 2 * std::numbers::pi);
    }
  cairo_fill(cr);
}

void drawCell(cairo_t *cr, const FrontView &view, std::size_t cell, const Mesh &mesh,
              const std::pair<int, std::vector<Point>> &frame) {
  // Cell 4 is in column 1 and row 1, so its corner is at (240, 240).
  double left = double(cell % kPreviewColumns) * kPreviewCellSize;
  double top = double(cell / kPreviewColumns) * kPreviewCellSize;
  // Clipping can only shrink the current region, so the save and restore pair is what lets the
  // next cell draw outside this one.
  cairo_save(cr);
  cairo_rectangle(cr, left, top, kPreviewCellSize, kPreviewCellSize);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
  cairo_set_line_width(cr, 1);
  // The half-pixel offset centres the one-pixel line on a row of pixels, so the frame is sharp.
  cairo_rectangle(cr, left + 0.5, top + 0.5, kPreviewCellSize - 1, kPreviewCellSize - 1);
  cairo_stroke(cr);
  drawLabel(cr, left, top, frame.first);
  drawWireframe(cr, view, left, top, mesh, frame.second);
  cairo_restore(cr);
}

Surface drawSheet(const std::string &path, const Mesh &mesh, const Frames &frames) {
  std::size_t columns = std::min<std::size_t>(frames.size(), kPreviewColumns);
  // Rounds up, so 4 frames take (4 + 2) / 3 = 2 rows.
  std::size_t rows = (frames.size() + kPreviewColumns - 1) / kPreviewColumns;
  // Cairo limits an image side to 32767 pixels; at 240 each that is 136 rows, or 408 frames.
  if (rows > std::size_t(std::numeric_limits<short>::max() / kPreviewCellSize))
    throw std::invalid_argument(path + ": too many frames for one preview (" +
                                std::to_string(frames.size()) + ")");
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(columns) * kPreviewCellSize,
                                             int(rows) * kPreviewCellSize));
  Context cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  FrontView view(frames);
  for (std::size_t cell = 0; cell < frames.size(); ++cell)
    drawCell(cr.get(), view, cell, mesh, frames[cell]);
  cairo_surface_flush(surface.get());
  // A cairo context keeps its first error and ignores later drawing, so one check at the end also
  // covers a failed surface or context creation.
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(
        path + ": cannot draw the preview: " + cairo_status_to_string(cairo_status(cr.get())));
  return surface;
}

} // namespace

std::vector<int> previewFrames(int first, int last, std::size_t maxCells) {
  if (last < first || maxCells == 0)
    return {};
  // Computed as double because the difference of two ints may not fit in an int.
  double span = double(last) - double(first);
  std::size_t count = std::size_t(std::min(span + 1, double(maxCells)));
  std::vector<int> frames;
  for (std::size_t i = 0; i < count; ++i) {
    // Frames 1 to 100 in 6 cells have a span of 99, and the rounded offsets 0, 20, 40, 59, 79 and
    // 99 give 1, 21, 41, 60, 80 and 100. A single cell takes the first frame and avoids dividing
    // by zero. As count is at most span + 1, steps are at least one frame and none repeats.
    double offset = count == 1 ? 0 : std::round(span * double(i) / double(count - 1));
    frames.push_back(int(std::min(double(first) + offset, double(last))));
  }
  return frames;
}

void writePreviewPng(const std::string &path, const Mesh &mesh, const Frames &frames) {
  if (frames.empty())
    throw std::invalid_argument(path + ": no frames to preview");
  Surface surface = drawSheet(path, mesh, frames);
  writeSurfacePng(path, surface.get());
}

} // namespace simhost
