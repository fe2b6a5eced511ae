// Writes a cairo surface as a PNG file that appears only when complete.
#pragma once

#include <cairo.h>
#include <string>

namespace simhost {

// Throws std::runtime_error naming the path when the file cannot be written.
void writeSurfacePng(const std::string &path, cairo_surface_t *surface);

} // namespace simhost
