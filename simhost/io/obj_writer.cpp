// Writes one Wavefront OBJ file per frame of a deformed mesh.
#include "io/obj_writer.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "io/atomic_file.h"

namespace simhost {
namespace {

void appendFloat(std::string &out, float value) {
  char text[32];
  // to_chars ignores the locale, so the decimal separator is a point everywhere. The shortest form
  // of a float is far below 32 characters, so the result needs no check for a full buffer.
  auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void appendVertex(std::string &out, const Point &point) {
  out += 'v';
  for (float coordinate : point) {
    out += ' ';
    appendFloat(out, coordinate);
  }
  out += '\n';
}

void appendFace(std::string &out, const std::vector<std::uint32_t> &polygon,
                std::size_t pointCount) {
  out += 'f';
  for (std::uint32_t index : polygon) {
    if (index >= pointCount)
      throw std::invalid_argument("polygon refers to point " + std::to_string(index) + " of " +
                                  std::to_string(pointCount));
    out += ' ';
    // OBJ counts points from 1. Widening first keeps the largest 32-bit index from wrapping to 0.
    out += std::to_string(std::uint64_t(index) + 1);
  }
  out += '\n';
}

} // namespace

std::string objFrameFileName(int frame) {
  char text[32];
  // The sign is written apart because %04lld would count it in the width and turn -7 into "-007".
  // Widening before taking the absolute value keeps the lowest int representable.
  std::snprintf(text, sizeof text, "frame_%s%04lld.obj", frame < 0 ? "-" : "",
                std::llabs(static_cast<long long>(frame)));
  return text;
}

std::string objText(const Mesh &mesh, const std::vector<Point> &points) {
  std::string out;
  out.reserve(points.size() * 32 + mesh.polygons.size() * 24);
  for (const Point &point : points)
    appendVertex(out, point);
  // Shorter polygons are skipped before their indices are looked at, so a bad index in one of them
  // does not throw.
  for (const auto &polygon : mesh.polygons)
    if (polygon.size() >= 3)
      appendFace(out, polygon, points.size());
  return out;
}

void writeObjFrame(const std::string &directory, int frame, const Mesh &mesh,
                   const std::vector<Point> &points) {
  std::string path = (std::filesystem::path(directory) / objFrameFileName(frame)).string();
  std::string text;
  try {
    // The whole text is built before the file is created, so a bad polygon fails without touching
    // the directory.
    text = objText(mesh, points);
  } catch (const std::invalid_argument &error) {
    throw std::invalid_argument(path + ": " + error.what());
  }
  AtomicFile file(path, AtomicFile::Sync::byCaller);
  file.write(text);
  file.commit();
}

} // namespace simhost
