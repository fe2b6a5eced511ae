// Writes one mesh with morph targets and a weights animation as glTF 2.0:
// a binary .glb, or a .gltf whose buffer is embedded as a data URI, so that
// either is one file that can be written atomically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/mesh.h"

namespace simhost {

struct GltfMorphTarget {
  std::string name;
  std::vector<Point> positions; // one offset per point of the mesh
  std::vector<Point> normals;   // one change per point, or none
};

struct GltfMorphMesh {
  std::string name;
  std::vector<Point> points;
  // Three point indices per triangle; none: the points are drawn as points.
  std::vector<std::uint32_t> triangles;
  std::vector<Point> normals; // one per point, or none
  std::vector<GltfMorphTarget> targets;
  // The animation: key times in seconds (increasing, from 0 up; each is
  // stored as the largest float not above it) and, key
  // after key, one weight per target. No times or no targets: none.
  std::vector<double> times;
  std::vector<float> weights;
  bool stepped = false; // STEP interpolation between keys, else LINEAR
};

// The file's bytes: GLB when binary, else glTF JSON. A target's offsets are
// stored sparse (only the points it moves) when that is smaller, and a
// target that moves nothing stores no data at all. Throws
// std::runtime_error when the file would pass GLB's 4 GB.
std::string gltfFileBytes(const GltfMorphMesh &mesh, bool binary);

} // namespace simhost
