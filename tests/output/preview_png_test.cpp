/*
 * Checks which frames a preview sheet picks and what the finished PNG shows. The image is loaded
 * back through cairo and judged by its ink, meaning pixels that are not pure white: how much there
 * is, its mean row in a cell, or whether two cells match. This leaves room for small drawing
 * changes while still catching wrong scaling, placement or labels. Cells are numbered row by row
 * from the top left, and the helpers turn that number into a pixel corner.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cairo.h>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "io/preview_png.h"
#include "scratch_dir.h"

namespace {

using output_test::readBytes;
using output_test::ScratchDir;
using simhost::kPreviewCellSize;
using simhost::kPreviewLabelHeight;
using simhost::Mesh;
using simhost::Point;
using simhost::previewFrames;
using simhost::writePreviewPng;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using Frames = std::vector<std::pair<int, std::vector<Point>>>;

TEST(PreviewFrames, SpreadsEvenlyOverTheRange) {
  struct Case {
    int first, last;
    std::size_t cells;
    std::vector<int> frames;
  };
  // The first and last frames are kept and the rest are spaced evenly: 0 to 60 in 6 cells has five
  // gaps of 12. A range shorter than the cell count gives each frame once, and an empty range or
  // zero cells gives nothing. The span from INT_MIN to INT_MAX overflows int, so the spacing needs
  // wider arithmetic.
  const Case cases[] = {
      {0, 60, 6, {0, 12, 24, 36, 48, 60}},
      {0, 10, 6, {0, 2, 4, 6, 8, 10}},
      {0, 7, 3, {0, 4, 7}}, // 3.5 rounds up
      {-10, 10, 3, {-10, 0, 10}},
      {0, 2, 6, {0, 1, 2}}, // fewer frames than cells
      {5, 5, 6, {5}},
      {0, 60, 1, {0}},
      {3, 2, 6, {}},
      {0, 60, 0, {}},
      {INT_MIN, INT_MAX, 2, {INT_MIN, INT_MAX}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(previewFrames(c.first, c.last, c.cells), c.frames)
        << c.first << ".." << c.last << " in " << c.cells;
}

// Lets unique_ptr give back the cairo reference when a test ends, even after a failed ASSERT
// returns early.
struct SurfaceDeleter {
  void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// cairo reports a failed load through the status of the returned surface, not with a null pointer.
Surface readPng(const std::string &path) {
  return Surface(cairo_image_surface_create_from_png(path.c_str()));
}

// The stride is in bytes and may exceed the width times four, so the row is found in bytes before
// the cast to 32-bit pixels. The mask drops the top byte, which holds alpha or is unused, so white
// compares as 0xFFFFFF.
std::uint32_t pixel(cairo_surface_t *surface, int x, int y) {
  const unsigned char *row = cairo_image_surface_get_data(surface) +
                             std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<const std::uint32_t *>(row)[x] & 0xFFFFFFu;
}

// Mean row of the dark pixels in a cell's drawing area (below its label).
double meanInkRow(cairo_surface_t *surface, int cell, int *inkCount) {
  // With three columns, cell 3 has left 0 and top kPreviewCellSize, the start of the second row.
  const int left = (cell % simhost::kPreviewColumns) * kPreviewCellSize;
  const int top = (cell / simhost::kPreviewColumns) * kPreviewCellSize;
  double rowSum = 0;
  int count = 0;
  // The inset of two pixels keeps anything drawn along the cell's edges or just below the label
  // out of the count.
  for (int y = top + kPreviewLabelHeight + 2; y < top + kPreviewCellSize - 2; ++y)
    for (int x = left + 2; x < left + kPreviewCellSize - 2; ++x)
      if (pixel(surface, x, y) != 0xFFFFFFu) {
        // Measured from the cell's own top, so cells in different rows of the sheet can be
        // compared.
        rowSum += y - top;
        ++count;
      }
  *inkCount = count;
  // An empty cell gives NaN, which fails the greater-than and nearness checks, so missing ink
  // cannot pass as a position.
  return count ? rowSum / count : std::nan("");
}

Mesh unitQuad() {
  Mesh mesh;
  mesh.points = {Point{0, 0, 0}, Point{1, 0, 0}, Point{1, 1, 0}, Point{0, 1, 0}};
  mesh.polygons = {{0, 1, 2, 3}};
  return mesh;
}

// Works on a copy, so the mesh's rest points stay as they are for the other frames.
std::vector<Point> raised(const std::vector<Point> &points, float dy) {
  std::vector<Point> moved = points;
  for (Point &point : moved)
    point[1] += dy;
  return moved;
}

TEST(PreviewPng, CellsShareOneViewSoMotionShows) {
  Mesh mesh = unitQuad();
  ScratchDir dir;
  const std::string path = dir.file("preview.png");
  writePreviewPng(path, mesh, {{0, mesh.points}, {30, raised(mesh.points, 1)}});

  std::vector<unsigned char> bytes = readBytes(path);
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_THAT(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
              ElementsAre(0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'));
  Surface image = readPng(path);
  ASSERT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS);
  // Two frames make a sheet two cells wide; unused columns are not added.
  EXPECT_EQ(cairo_image_surface_get_width(image.get()), 2 * kPreviewCellSize);
  EXPECT_EQ(cairo_image_surface_get_height(image.get()), kPreviewCellSize);

  // The quad rises by its own height: drawn in one frame of reference it
  // sits lower in the first cell than in the second.
  int ink0 = 0, ink1 = 0;
  double row0 = meanInkRow(image.get(), 0, &ink0);
  double row1 = meanInkRow(image.get(), 1, &ink1);
  // Both cells need real ink before their mean rows mean anything.
  ASSERT_GT(ink0, 100);
  ASSERT_GT(ink1, 100);
  // Image rows grow downwards, so the lower quad has the larger row. The two poses together span
  // twice the quad's height, so the shift is about half the drawn extent; a quarter of a cell
  // leaves a margin. Scaling each cell by itself would make the difference about zero.
  EXPECT_GT(row0 - row1, kPreviewCellSize / 4.0);
  EXPECT_THAT(dir.entries(), ElementsAre("preview.png"));
}

TEST(PreviewPng, SheetWrapsAfterThreeColumns) {
  Mesh mesh = unitQuad();
  Frames frames;
  for (int frame = 0; frame < 4; ++frame)
    frames.push_back({frame, raised(mesh.points, float(frame))});
  ScratchDir dir;
  writePreviewPng(dir.file("p.png"), mesh, frames);
  Surface image = readPng(dir.file("p.png"));
  // Four frames fill three columns and spill into a second row.
  EXPECT_EQ(cairo_image_surface_get_width(image.get()), 3 * kPreviewCellSize);
  EXPECT_EQ(cairo_image_surface_get_height(image.get()), 2 * kPreviewCellSize);
  int ink = 0;
  meanInkRow(image.get(), 3, &ink);
  EXPECT_GT(ink, 50) << "the fourth frame starts the second row";
}

// Pixels of one band of rows of a cell, for comparing cells.
std::vector<std::uint32_t> cellBand(cairo_surface_t *surface, int cell, int fromRow, int toRow) {
  const int left = (cell % simhost::kPreviewColumns) * kPreviewCellSize;
  const int top = (cell / simhost::kPreviewColumns) * kPreviewCellSize;
  std::vector<std::uint32_t> pixels;
  for (int y = top + fromRow; y < top + toRow; ++y)
    for (int x = left + 1; x < left + kPreviewCellSize - 1; ++x)
      pixels.push_back(pixel(surface, x, y));
  return pixels;
}

// Counts every pixel that is not pure white, so antialiased grey is included.
std::size_t inkIn(const std::vector<std::uint32_t> &pixels) {
  return std::size_t(
      std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0xFFFFFFu; }));
}

// Same points, different frame numbers: only the labels differ, and the
// label with more segments ("-8" against "1") has more ink.
TEST(PreviewPng, CellsAreLabelledWithTheirFrameNumbers) {
  Mesh mesh = unitQuad();
  ScratchDir dir;
  writePreviewPng(dir.file("labels.png"), mesh, {{1, mesh.points}, {-8, mesh.points}});
  Surface image = readPng(dir.file("labels.png"));
  std::vector<std::uint32_t> label1 = cellBand(image.get(), 0, 1, kPreviewLabelHeight);
  std::vector<std::uint32_t> label8 = cellBand(image.get(), 1, 1, kPreviewLabelHeight);
  // The first label must really be there; otherwise any ink at all would satisfy the doubled
  // comparison below.
  EXPECT_GT(inkIn(label1), 5u);
  EXPECT_GT(inkIn(label8), 2 * inkIn(label1));
  // The points are equal, so below the labels the cells must match pixel for pixel.
  EXPECT_EQ(cellBand(image.get(), 0, kPreviewLabelHeight, kPreviewCellSize - 1),
            cellBand(image.get(), 1, kPreviewLabelHeight, kPreviewCellSize - 1));
}

// Without polygons the points are dots; nothing is drawn for points that are
// not finite, and they do not spoil the scale of the others.
TEST(PreviewPng, PointsOnlyMeshShowsDots) {
  Mesh mesh;
  // The last point is infinite in x but has a finite y of 2. If that y counted towards the bounds,
  // the two good dots would sit below the middle and the row check would fail.
  mesh.points = {Point{0, 0, 0}, Point{1, 1, 0},
                 Point{std::numeric_limits<float>::quiet_NaN(), 0, 0},
                 Point{std::numeric_limits<float>::infinity(), 2, 0}};
  ScratchDir dir;
  writePreviewPng(dir.file("dots.png"), mesh, {{1, mesh.points}});
  Surface image = readPng(dir.file("dots.png"));
  int ink = 0;
  double row = meanInkRow(image.get(), 0, &ink);
  EXPECT_GT(ink, 4);
  EXPECT_LT(ink, 200) << "two dots, not a filled cell";
  // The dots lie at opposite ends of the bounds, so their mean row is the middle of the area under
  // the label.
  EXPECT_NEAR(row, kPreviewLabelHeight + (kPreviewCellSize - kPreviewLabelHeight) / 2.0, 4)
      << "dots centred below the label";
}

TEST(PreviewPng, FailuresLeaveNoFile) {
  Mesh mesh = unitQuad();
  ScratchDir dir;
  // An empty frame list is refused as a bad argument, whereas an unwritable path is a runtime
  // error that names the file.
  EXPECT_THROW(writePreviewPng(dir.file("none.png"), mesh, {}), std::invalid_argument);
  try {
    writePreviewPng(dir.file("missing/p.png"), mesh, {{0, mesh.points}});
    ADD_FAILURE() << "wrote into a missing directory";
  } catch (const std::runtime_error &error) {
    EXPECT_NE(std::string(error.what()).find("missing/p.png"), std::string::npos);
  }
  EXPECT_THAT(dir.entries(), IsEmpty());
}

} // namespace
