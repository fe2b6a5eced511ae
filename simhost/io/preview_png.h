// A PNG contact sheet of a few frames of a deformed mesh: one cell per frame,
// a front view (x right, y up, orthographic) drawn as a wireframe, and the
// frame number in the cell's corner.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "scene/mesh.h"

namespace simhost {

// Cells are square and laid out left to right, top to bottom, at most
// kPreviewColumns to a row: frame i is in column i % kPreviewColumns, row
// i / kPreviewColumns. The sheet is exactly as wide as its columns.
constexpr int kPreviewCellSize = 240;
constexpr int kPreviewColumns = 3;
// Each cell's top band holds its label; the drawing is centred below it.
constexpr int kPreviewLabelHeight = 26;

// Up to maxCells frames spread evenly over first..last, both ends included.
std::vector<int> previewFrames(int first, int last, std::size_t maxCells = 6);

// Draws every frame (frame number, points in the mesh's point order) with the
// mesh's polygons; points that no polygon uses are drawn as dots. All cells
// share one scale and centre, so motion between frames shows. Points that are
// not finite, and polygons that use them, are left out. Throws
// std::invalid_argument without frames, std::runtime_error naming the file
// when it cannot be drawn or written; no partial file remains.
void writePreviewPng(const std::string &path, const Mesh &mesh,
                     const std::vector<std::pair<int, std::vector<Point>>> &frames);

} // namespace simhost
