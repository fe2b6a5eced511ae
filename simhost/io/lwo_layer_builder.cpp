#include "io/lwo_layer_builder.h"

#include <algorithm>

#include "io/lwo_primitives.h"

namespace simhost {
namespace {

constexpr std::uint16_t kNoParent = 0xFFFF;

// Vertex count of a POLS record. Curves keep 4 more count bits in the top of
// the flags.
std::size_t polygonVertexCount(std::uint16_t word, bool curve) {
  std::size_t count = word & 0x03FFu;
  // For a curve, bits 12 to 15 move down to sit just above the low ten: the word 0x1003 gives 1024
  // + 3 = 1027 points, but only 3 for other types.
  if (curve)
    count |= std::size_t(word & 0xF000u) >> 2;
  return count;
}

std::string quoted(const std::string &text) {
  return "\"" + text + "\"";
}

// The entries a VMAP chunk holds from the reader's place on: a point index
// (two bytes, or four after 0xFF) and its values each. Counted ahead so that
// the map's arrays are allocated once at their size instead of doubling as
// they grow; a cut entry is not counted (reading it reports it).
std::size_t vertexMapEntries(ByteReader chunk, std::size_t valueBytes) {
  std::size_t entries = 0;
  while (!chunk.atEnd()) {
    std::size_t index = chunk.peekU1() == 0xFF ? 4 : 2;
    if (index + valueBytes > chunk.remaining())
      break;
    chunk.skip(index + valueBytes);
    ++entries;
  }
  return entries;
}

// Room for more elements: exactly, the first time, and at least doubling
// after, so that a map spread over many chunks costs no quadratic copying.
template <class T> void makeRoom(std::vector<T> &values, std::size_t more) {
  std::size_t needed = values.size() + more;
  if (needed > values.capacity())
    values.reserve(values.empty() ? needed : std::max(needed, 2 * values.capacity()));
}

// The pending map's values into the mesh's map, a run of consecutive points
// at a time.
void storeValues(VertexMap &map, const std::vector<std::uint32_t> &points,
                 std::vector<float> &values, int dim) {
  std::size_t i = 0;
  while (i < points.size()) {
    std::size_t end = i + 1;
    while (end < points.size() && points[end] == points[end - 1] + 1)
      ++end;
    map.setRange(points[i], end - i, values.data() + i * std::size_t(dim));
    i = end;
  }
}

} // namespace

LwoLayer readLayerHeader(ByteReader chunk) {
  LwoLayer layer;
  layer.number = chunk.u2();
  layer.flags = chunk.u2();
  layer.pivot = readVec12(chunk);
  layer.name = readS0(chunk);
  // A header that ends after the name keeps the default parent of -1, the same result as an
  // explicit 0xFFFF.
  if (chunk.remaining() >= 2) {
    std::uint16_t parent = chunk.u2();
    layer.parent = parent == kNoParent ? -1 : int(parent);
  }
  return layer;
}

void LwoLayerBuilder::addPoints(ByteReader chunk) {
  if (chunk.remaining() % 12 != 0)
    chunk.fail("size " + std::to_string(chunk.remaining()) + " is not a whole number of points");
  std::vector<Point> &points = layer_.mesh.points;
  // Must be taken before the new points are appended: after a first chunk of 100 points, index 0
  // of the following polygons means mesh point 100.
  latestPointsStart_ = points.size();
  points.reserve(points.size() + chunk.remaining() / 12);
  while (!chunk.atEnd())
    points.push_back(readVec12(chunk));
}

void LwoLayerBuilder::addPolygons(ByteReader chunk) {
  // The type only decides how counts are decoded; polygons of every type land in the same list.
  bool curve = chunk.u4() == mapType("CURV");
  auto &polygons = layer_.mesh.polygons;
  while (!chunk.atEnd()) {
    std::size_t recordOffset = chunk.offset();
    std::size_t count = polygonVertexCount(chunk.u2(), curve);
    // An index takes at least two bytes, so an impossible count is refused here before memory is
    // reserved for it.
    if (count * 2 > chunk.remaining())
      throw BinaryDataError(
          "polygon of " + std::to_string(count) + " points runs past the chunk end", recordOffset);
    std::vector<std::uint32_t> polygon;
    polygon.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
      polygon.push_back(readPointIndex(chunk));
    polygons.push_back(std::move(polygon));
  }
}

void LwoLayerBuilder::addVertexMap(ByteReader chunk) {
  std::size_t headerOffset = chunk.offset();
  MapType type = chunk.u4();
  int dim = chunk.u2();
  std::string name = readS0(chunk);
  PendingMap &map = pendingMap(type, name, dim, headerOffset);
  std::size_t valueBytes = std::size_t(dim) * 4;
  std::size_t entries = vertexMapEntries(chunk, valueBytes);
  if (!map.inOrder)
    makeRoom(map.points, entries);
  makeRoom(map.values, entries * std::size_t(dim));
  // Sized once for the entries counted; a record the count left out is cut
  // short, and reading it fails before anything is stored for it.
  std::size_t at = map.values.size();
  map.values.resize(at + entries * std::size_t(dim));
  for (std::size_t entry = 0; !chunk.atEnd(); ++entry) {
    std::uint32_t point = readPointIndex(chunk);
    if (valueBytes > chunk.remaining() || entry == entries)
      chunk.fail("the value of point " + std::to_string(point) + " needs " +
                 std::to_string(valueBytes) + " bytes, " + std::to_string(chunk.remaining()) +
                 " remain");
    map.addPoint(point);
    chunk.floats(map.values.data() + at + entry * std::size_t(dim), std::size_t(dim));
  }
}

void LwoLayerBuilder::PendingMap::addPoint(std::uint32_t point) {
  if (inOrder && point != entries) {
    inOrder = false;
    points.reserve(entries + 1);
    for (std::size_t i = 0; i < entries; ++i)
      points.push_back(std::uint32_t(i));
  }
  if (!inOrder)
    points.push_back(point);
  ++entries;
}

std::uint32_t LwoLayerBuilder::readPointIndex(ByteReader &in) const {
  std::size_t offset = in.offset();
  std::size_t index = latestPointsStart_ + readVx(in);
  std::size_t pointCount = layer_.mesh.points.size();
  if (index >= pointCount)
    throw BinaryDataError("point index " + std::to_string(index - latestPointsStart_) +
                              " is outside the points chunk's " +
                              std::to_string(pointCount - latestPointsStart_) + " points",
                          offset);
  return std::uint32_t(index);
}

LwoLayerBuilder::PendingMap &LwoLayerBuilder::pendingMap(MapType type, const std::string &name,
                                                         int dim, std::size_t offset) {
  auto [found, added] = mapByKey_.try_emplace({type, name}, maps_.size());
  if (added) {
    maps_.push_back(PendingMap{type, name, dim, {}, {}, 0, true});
    return maps_.back();
  }
  PendingMap &map = maps_[found->second];
  if (map.dim != dim)
    throw BinaryDataError(mapTypeText(type) + " map " + quoted(name) + " has dimension " +
                              std::to_string(dim) + " here but " + std::to_string(map.dim) +
                              " earlier in the layer",
                          offset);
  return map;
}

LwoLayer LwoLayerBuilder::finish(std::size_t &indexBudget) {
  Mesh &mesh = layer_.mesh;
  std::size_t indexSlots = maps_.size() * mesh.points.size();
  if (indexSlots > indexBudget)
    throw BinaryDataError("layer " + std::to_string(layer_.number) + " has " +
                              std::to_string(maps_.size()) + " vertex maps over " +
                              std::to_string(mesh.points.size()) +
                              " points, more than a file of this size can hold",
                          startOffset_);
  indexBudget -= indexSlots;
  // Keys are unique already; Mesh::addMap's linear look-up would make many
  // maps cost quadratic time.
  mesh.vmaps.reserve(maps_.size());
  // Each pending map is freed once stored, so that the layer's maps are not
  // all held twice.
  for (PendingMap &pending : maps_) {
    VertexMap &map =
        mesh.vmaps.emplace_back(pending.type, pending.name, pending.dim, mesh.points.size());
    if (pending.inOrder && pending.dim > 0)
      map.takeInOrder(std::move(pending.values));
    else if (pending.inOrder)
      for (std::size_t point = 0; point < pending.entries; ++point)
        map.set(point, nullptr);
    else
      storeValues(map, pending.points, pending.values, pending.dim);
    std::vector<std::uint32_t>().swap(pending.points);
    std::vector<float>().swap(pending.values);
  }
  maps_.clear();
  mapByKey_.clear();
  return std::move(layer_);
}

} // namespace simhost
