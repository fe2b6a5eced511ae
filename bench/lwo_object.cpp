/*
 * Builds the whole object in memory, from the inner parts outwards, and writes it to disk in one
 * go. The append helpers shift numbers out high byte first, so the result is big-endian whatever
 * the machine's own order. appendChunk puts an identifier and a length before finished content, so
 * the layer, the points and each map are gathered in a buffer of their own before they join the
 * form. The FORM header is written once the total size is known.
 */
#include "lwo_object.h"

#include <bit>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

using Bytes = std::vector<unsigned char>;

void appendU2(Bytes &out, std::uint32_t value) {
  out.push_back(static_cast<unsigned char>(value >> 8));
  out.push_back(static_cast<unsigned char>(value));
}

void appendU4(Bytes &out, std::uint32_t value) {
  appendU2(out, value >> 16);
  appendU2(out, value & 0xFFFF);
}

void appendF4(Bytes &out, float value) {
  appendU4(out, std::bit_cast<std::uint32_t>(value));
}

void appendId(Bytes &out, const char (&id)[5]) {
  out.insert(out.end(), id, id + 4);
}

// A NUL-terminated name padded to an even length.
void appendS0(Bytes &out, const std::string &text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  // The terminator counts towards the length: "morph00" takes 7 + 1 = 8 bytes and needs no
  // padding, while an empty name takes 1 and is padded to 2.
  if ((text.size() + 1) % 2)
    out.push_back(0);
}

// Two bytes below 0xFF00, else four with 0xFF in the first.
void appendVx(Bytes &out, std::uint32_t index) {
  if (index < 0xFF00)
    appendU2(out, index);
  else
    appendU4(out, 0xFF000000u | index);
}

void appendChunk(Bytes &out, const char (&id)[5], const Bytes &content) {
  appendId(out, id);
  appendU4(out, std::uint32_t(content.size()));
  out.insert(out.end(), content.begin(), content.end());
  // The pad byte keeps the next chunk at an even offset but is not part of the size written above:
  // 7 bytes of content are announced as 7 and take up 8.
  if (content.size() % 2)
    out.push_back(0);
}

} // namespace

void writeLwoObject(const std::string &path, const simhost::Mesh &mesh) {
  Bytes form;
  appendId(form, "LWO2");
  Bytes layer;
  appendU2(layer, 0);
  appendU2(layer, 0);
  for (int axis = 0; axis < 3; ++axis)
    appendF4(layer, 0.0f);
  appendS0(layer, "");
  appendChunk(form, "LAYR", layer);
  Bytes points;
  for (const simhost::Point &p : mesh.points)
    for (float coordinate : p)
      appendF4(points, coordinate);
  appendChunk(form, "PNTS", points);
  for (const simhost::VertexMap &map : mesh.vmaps) {
    Bytes vmap;
    appendId(vmap, "MORF");
    appendU2(vmap, 3);
    appendS0(vmap, map.name());
    // A point without a value in this map is skipped, so the index before each offset is what ties
    // it to its point.
    for (std::uint32_t point = 0; point < mesh.points.size(); ++point)
      if (const float *v = map.get(point)) {
        appendVx(vmap, point);
        for (int axis = 0; axis < 3; ++axis)
          appendF4(vmap, v[axis]);
      }
    appendChunk(form, "VMAP", vmap);
  }
  Bytes file;
  appendId(file, "FORM");
  // This size covers the "LWO2" identifier and the chunks with their padding, but not the 8 bytes
  // of "FORM" and the size field itself.
  appendU4(file, std::uint32_t(form.size()));
  file.insert(file.end(), form.begin(), form.end());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
  if (!out)
    throw std::runtime_error(path + ": cannot write");
}

} // namespace bench
