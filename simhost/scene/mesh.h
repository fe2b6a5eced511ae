// A mesh as the simulated host keeps it: points, polygons and sparse vertex
// maps of any type and dimension.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace simhost {

using Point = std::array<float, 3>;

// Four-character code, big-endian packed as in the object files ('MORF').
using MapType = std::uint32_t;

constexpr MapType mapType(const char (&code)[5]) {
  return (MapType(std::uint8_t(code[0])) << 24) | (MapType(std::uint8_t(code[1])) << 16) |
         (MapType(std::uint8_t(code[2])) << 8) | MapType(std::uint8_t(code[3]));
}

std::string mapTypeText(MapType type);

// A vertex map holds a value (dim floats) for some of the mesh's points.
class VertexMap {
public:
  VertexMap(MapType type, std::string name, int dim, std::size_t pointCount);

  MapType type() const { return type_; }
  const std::string &name() const { return name_; }
  int dim() const { return dim_; }

  // Stores the point's value (dim floats; a later value replaces an earlier).
  void set(std::size_t point, const float *values);
  // set() for count points from first on, their values one after another,
  // with room made once for all of them.
  void setRange(std::size_t first, std::size_t count, const float *values);
  // Entry i of values (dim floats each, dim above 0) becomes point i's: on a
  // map without values taken over without a copy, else as by setRange.
  void takeInOrder(std::vector<float> &&values);
  // The point's values, or null when the point has none.
  const float *get(std::size_t point) const {
    if (inOrder_)
      return point < entryCount_ ? values_.data() + point * std::size_t(dim_) : nullptr;
    if (point >= entryOf_.size() || entryOf_[point] < 0)
      return nullptr;
    return values_.data() + std::size_t(entryOf_[point]) * std::size_t(dim_);
  }
  std::size_t entryCount() const { return entryCount_; }
  // Every entry's dim floats, one entry after another, in entry order.
  const float *entryValues() const { return values_.data(); }
  // Points that have a value, in the order they were first set.
  const std::vector<std::uint32_t> &points() const;

private:
  void keepIndexes();

  MapType type_;
  std::string name_;
  int dim_;
  std::size_t pointCount_;
  // While every point set so far came next in order (point i holds entry i,
  // as in a dense map read point by point) the two indexes are not kept.
  bool inOrder_ = true;
  std::vector<std::int32_t> entryOf_; // per point: entry index or -1
  mutable std::vector<std::uint32_t> pointOf_;
  std::vector<float> values_;
  std::size_t entryCount_ = 0;
};

struct Mesh {
  std::vector<Point> points;
  std::vector<std::vector<std::uint32_t>> polygons;
  std::vector<VertexMap> vmaps;

  // The map of that type and name, or null.
  const VertexMap *findMap(MapType type, std::string_view name) const;
  VertexMap *findMap(MapType type, std::string_view name);
  // Adds a map sized for the current points (or returns the existing one).
  VertexMap &addMap(MapType type, const std::string &name, int dim);
};

} // namespace simhost
