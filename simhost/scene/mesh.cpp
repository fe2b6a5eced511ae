#include "scene/mesh.h"

namespace simhost {

std::string mapTypeText(MapType type) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) {
    char c = char((type >> (24 - 8 * i)) & 0xFF);
    text[std::size_t(i)] = (c >= 32 && c < 127) ? c : '?';
  }
  return text;
}

VertexMap::VertexMap(MapType type, std::string name, int dim, std::size_t pointCount)
    : type_(type), name_(std::move(name)), dim_(dim < 0 ? 0 : dim), entryOf_(pointCount, -1) {}

void VertexMap::set(std::size_t point, const float *values) {
  if (point >= entryOf_.size())
    entryOf_.resize(point + 1, -1);
  std::int32_t &entry = entryOf_[point];
  if (entry < 0) {
    entry = std::int32_t(entryCount_++);
    pointOf_.push_back(std::uint32_t(point));
    values_.resize(entryCount_ * std::size_t(dim_));
  }
  for (int i = 0; i < dim_; ++i)
    values_[std::size_t(entry) * std::size_t(dim_) + std::size_t(i)] = values[i];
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
  if (VertexMap *existing = findMap(type, name))
    return *existing;
  vmaps.emplace_back(type, name, dim, points.size());
  return vmaps.back();
}

} // namespace simhost
