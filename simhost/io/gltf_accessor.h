// Reads glTF accessors into plain arrays, checking every offset, stride and
// count against the buffers, so that a hostile file cannot make a read leave
// its buffer. Sparse accessors are applied over their base values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io/gltf_library.h"
#include "scene/mesh.h"

namespace simhost {

// `where` names the reference in the document
// ("meshes[0].primitives[1].attributes.POSITION"); errors are
// GltfFormatError with that place and the accessor's index. An accessor
// without a bufferView holds zeros (and its sparse entries) for any count, so
// callers bound gltfAccessorCount() before reading.

// The accessor's element count; throws when there is no such accessor.
std::size_t gltfAccessorCount(const tinygltf::Model &model, int accessor, const std::string &where);

// A VEC3 float accessor: positions or morph target displacements.
std::vector<Point> readGltfVec3(const tinygltf::Model &model, int accessor,
                                const std::string &where);
// The same as x, y, z of each element one after another.
std::vector<float> readGltfVec3Floats(const tinygltf::Model &model, int accessor,
                                      const std::string &where);

// A SCALAR accessor of unsigned bytes, shorts or ints: vertex indices.
std::vector<std::uint32_t> readGltfIndices(const tinygltf::Model &model, int accessor,
                                           const std::string &where);

// A SCALAR accessor of floats, or of normalized unsigned bytes or shorts
// (read as 0..1): animation times and morph weights.
std::vector<float> readGltfScalarFloats(const tinygltf::Model &model, int accessor,
                                        const std::string &where);

} // namespace simhost
