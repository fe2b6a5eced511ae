/*
 * Stores per-point values in vertex maps and finds or adds such maps in a mesh. A map starts in
 * order, with entry i belonging to point i and no index kept. The first value set out of that
 * order makes keepIndexes build the two indexes, and the map stays indexed from then on. Single
 * values, ranges and whole arrays all end in the same packed value array, so the entry count, the
 * indexes and that array have to grow together.
 */
#include "scene/mesh.h"

#include <algorithm>

namespace simhost {

std::string mapTypeText(MapType type) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) {
    // The shifts run 24, 16, 8, 0, so the top byte becomes the first character.
    char c = char((type >> (24 - 8 * i)) & 0xFF);
    text[std::size_t(i)] = (c >= 32 && c < 127) ? c : '?';
  }
  return text;
}

VertexMap::VertexMap(MapType type, std::string name, int dim, std::size_t pointCount)
    : type_(type), name_(std::move(name)), dim_(dim < 0 ? 0 : dim), pointCount_(pointCount) {}

void VertexMap::set(std::size_t point, const float *values) {
  std::size_t dim = std::size_t(dim_);
  // The next point in order is appended. With points 0 and 1 set, point 2 stays on this path,
  // while point 5 falls through to the indexes and becomes entry 2.
  if (inOrder_ && point == entryCount_) {
    values_.insert(values_.end(), values, values + dim);
    ++entryCount_;
    return;
  }
  if (inOrder_ && point < entryCount_) {
    std::copy(values, values + dim, values_.begin() + std::ptrdiff_t(point * dim));
    return;
  }
  keepIndexes();
  if (point >= entryOf_.size())
    entryOf_.resize(point + 1, -1);
  std::int32_t &entry = entryOf_[point];
  if (entry < 0) {
    entry = std::int32_t(entryCount_++);
    pointOf_.push_back(std::uint32_t(point));
    values_.resize(entryCount_ * dim);
  }
  std::copy(values, values + dim, values_.begin() + std::ptrdiff_t(std::size_t(entry) * dim));
}

void VertexMap::keepIndexes() {
  if (!inOrder_)
    return;
  inOrder_ = false;
  // Points past the count given at construction are accepted, so there may be more entries than
  // pointCount_.
  entryOf_.assign(std::max(pointCount_, entryCount_), -1);
  pointOf_.resize(entryCount_);
  for (std::size_t i = 0; i < entryCount_; ++i) {
    entryOf_[i] = std::int32_t(i);
    pointOf_[i] = std::uint32_t(i);
  }
}

const std::vector<std::uint32_t> &VertexMap::points() const {
  // In order, the list is filled only when asked for. Comparing sizes is enough to spot a stale
  // one, since its content is always 0, 1, 2 and so on.
  if (inOrder_ && pointOf_.size() != entryCount_) {
    pointOf_.resize(entryCount_);
    for (std::size_t i = 0; i < entryCount_; ++i)
      pointOf_[i] = std::uint32_t(i);
  }
  return pointOf_;
}

namespace {

// Grows geometrically, so that many small ranges cost no more than one large.
template <class T> void makeRoom(std::vector<T> &values, std::size_t more) {
  std::size_t needed = values.size() + more;
  if (needed > values.capacity())
    values.reserve(std::max(needed, 2 * values.capacity()));
}

} // namespace

void VertexMap::setRange(std::size_t first, std::size_t count, const float *values) {
  if (count == 0)
    return;
  makeRoom(values_, count * std::size_t(dim_));
  // A range that does not continue the order switches to indexes here, so that both can be sized
  // once before the loop.
  if (!inOrder_ || first != entryCount_) {
    keepIndexes();
    if (first + count > entryOf_.size())
      entryOf_.resize(first + count, -1);
    makeRoom(pointOf_, count);
  }
  for (std::size_t i = 0; i < count; ++i)
    set(first + i, values + i * std::size_t(dim_));
}

void VertexMap::takeInOrder(std::vector<float> &&values) {
  if (dim_ == 0)
    return; // no values to count the points by
  // Values already present are kept unless the new ones replace them, so this case copies.
  if (entryCount_ != 0) {
    setRange(0, values.size() / std::size_t(dim_), values.data());
    return;
  }
  entryCount_ = values.size() / std::size_t(dim_);
  values_ = std::move(values);
  // Drops an incomplete last entry: 7 floats at dim 3 give 2 entries and keep 6 floats.
  values_.resize(entryCount_ * std::size_t(dim_));
}

const VertexMap *Mesh::findMap(MapType type, std::string_view name) const {
  for (const auto &map : vmaps)
    if (map.type() == type && map.name() == name)
      return &map;
  return nullptr;
}

VertexMap *Mesh::findMap(MapType type, std::string_view name) {
  for (auto &map : vmaps)
    if (map.type() == type && map.name() == name)
      return &map;
  return nullptr;
}

VertexMap &Mesh::addMap(MapType type, const std::string &name, int dim) {
  // An existing map keeps its own dim, even when another is asked for.
  if (VertexMap *existing = findMap(type, name))
    return *existing;
  // Growing the vector can move the maps, so pointers and references obtained earlier must not be
  // used after an add.
  vmaps.emplace_back(type, name, dim, points.size());
  return vmaps.back();
}

} // namespace simhost
