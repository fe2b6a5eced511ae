// Builds one layer of a LightWave object from its geometry chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "io/byte_reader.h"
#include "io/lwo_reader.h"

namespace simhost {

// LAYR: number, flags, pivot, name and, when bytes remain, the parent.
LwoLayer readLayerHeader(ByteReader chunk);

class LwoLayerBuilder {
public:
  LwoLayerBuilder(LwoLayer header, std::size_t startOffset)
      : layer_(std::move(header)), startOffset_(startOffset) {}

  void addPoints(ByteReader chunk);
  void addPolygons(ByteReader chunk);
  void addVertexMap(ByteReader chunk);

  // indexBudget: point slots (maps x points) the object may still spend on
  // map indices; the layer's share is taken from it.
  LwoLayer finish(std::size_t &indexBudget);

private:
  // Map values are kept as read until the layer ends: a map's per-point index
  // is sized by the point count, which is only final then.
  struct PendingMap {
    MapType type;
    std::string name;
    int dim;
    // The points in the order read; while they are 0, 1, 2, ... (a dense
    // map in order) they are only counted, not kept.
    std::vector<std::uint32_t> points;
    std::vector<float> values;
    std::size_t entries = 0;
    bool inOrder = true;

    void addPoint(std::uint32_t point);
  };

  std::uint32_t readPointIndex(ByteReader &in) const;
  PendingMap &pendingMap(MapType type, const std::string &name, int dim, std::size_t offset);

  LwoLayer layer_;
  std::size_t startOffset_;
  // Indices in POLS and VMAP count from the first point of the latest PNTS.
  std::size_t latestPointsStart_ = 0;
  std::vector<PendingMap> maps_;
  std::map<std::pair<MapType, std::string>, std::size_t> mapByKey_;
};

} // namespace simhost
