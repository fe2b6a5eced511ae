// Reads one mesh of a glTF 2.0 file (.gltf or .glb) as a simulated-host mesh.
#include "io/gltf_reader.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "io/gltf_accessor.h"
#include "io/gltf_document.h"

namespace simhost {
namespace {

using tinygltf::Model;

// The type tag finish() puts on each morph map it creates.
constexpr MapType kMorph = mapType("MORF");

// Points, map values and face corners cost one slot each. Implicit accessors
// and shared ones can claim far more than the file holds, so the slots are
// capped in proportion to the file and its buffers.
class SlotBudget {
public:
  // The allowance is a flat 16,777,216 slots plus 16 for each byte of the file and its buffers, so
  // a 1,000-byte document may use 16,793,216. The flat part lets a small file describe a modest
  // mesh through shared or implicit accessors.
  explicit SlotBudget(std::size_t fileBytes) : left_((std::size_t(1) << 24) + 16 * fileBytes) {}

  // Takes count * each slots or throws. Dividing what is left, instead of multiplying the request,
  // keeps a huge count from overflowing past the test, and means the subtraction below cannot
  // wrap. With 10 slots left and 3 per element, 3 elements pass and leave 1, while 4 throw. When
  // each is 0 nothing is charged, which is the case in finish() for a mesh without targets.
  void spend(std::size_t count, std::size_t each, const std::string &where) {
    if (each != 0 && count > left_ / each)
      throw GltfFormatError(where + ": more data than a file of this size can hold");
    left_ -= count * each;
  }

private:
  std::size_t left_;
};

// A target's displacements for the points from firstPoint on, read when the
// maps are made, straight into them.
struct TargetValues {
  std::size_t firstPoint;
  // Index of the displacement accessor. addPoints() has already matched its count to the
  // primitive's points, so fillTarget() does not compare them again.
  int accessor;
  std::string where;
};

// The mesh as it is put together, primitive by primitive.
class MeshAssembly {
public:
  // Keeps a reference to the model, which must outlive the assembly because finish() still reads
  // displacements from it. Call addPrimitive() for each primitive in order, then finish() once.
  MeshAssembly(const Model &model, std::size_t fileBytes) : model_(model), budget_(fileBytes) {}

  void addPrimitive(const tinygltf::Primitive &primitive, const std::string &where);
  Mesh finish(const std::vector<std::string> &targetNames);

private:
  using SharingKey = std::vector<int>; // POSITION, then each target's POSITION (-1: none)

  std::size_t addPoints(const tinygltf::Primitive &primitive, int position,
                        const std::string &where);
  void addTriangles(const tinygltf::Primitive &primitive, std::size_t firstPoint,
                    std::size_t pointCount, const std::string &where);
  void fillTarget(VertexMap &map, const std::vector<TargetValues> &target);

  const Model &model_;
  SlotBudget budget_;
  Mesh mesh_;
  // The outer size ends up as the largest target count of the primitives added, and it decides how
  // many maps finish() makes. An entry stays empty when no primitive gives that target a POSITION.
  std::vector<std::vector<TargetValues>> targets_; // per target index
  // Where the points of each accessor combination begin in mesh_.points, so that a repeated
  // combination reuses them.
  std::map<SharingKey, std::size_t> firstPointOf_;
};

// Gives -1 for a missing attribute, which the callers test as a negative index and which also
// marks the gap in a SharingKey.
int attribute(const std::map<std::string, int> &attributes, const char *name) {
  auto found = attributes.find(name);
  return found == attributes.end() ? -1 : found->second;
}

void MeshAssembly::addPrimitive(const tinygltf::Primitive &primitive, const std::string &where) {
  // Grown before the early return below, so a primitive without POSITION still counts towards the
  // number of maps. gltfMorphMapNames() takes its maximum over all primitives too, and the two
  // must agree on the count for the names to match.
  if (targets_.size() < primitive.targets.size())
    targets_.resize(primitive.targets.size());
  int position = attribute(primitive.attributes, "POSITION");
  if (position < 0)
    return; // nothing to place
  std::string positionWhere = where + ".attributes.POSITION";
  std::size_t pointCount = gltfAccessorCount(model_, position, positionWhere);
  // POSITION 5 with a first target at accessor 7 and a second without POSITION gives {5, 7, -1}.
  // The targets belong in the key because a point has one displacement per map: primitives with
  // equal positions but different targets need points of their own.
  SharingKey key{position};
  for (const auto &target : primitive.targets)
    key.push_back(attribute(target, "POSITION"));
  auto shared = firstPointOf_.find(key);
  std::size_t firstPoint =
      shared != firstPointOf_.end() ? shared->second : addPoints(primitive, position, where);
  // Does nothing when the key was found above.
  firstPointOf_.emplace(key, firstPoint);
  addTriangles(primitive, firstPoint, pointCount, where);
}

std::size_t MeshAssembly::addPoints(const tinygltf::Primitive &primitive, int position,
                                    const std::string &where) {
  std::string positionWhere = where + ".attributes.POSITION";
  std::size_t count = gltfAccessorCount(model_, position, positionWhere);
  // Charged before anything is read, since an accessor without a bufferView can claim any count.
  // Each point costs one slot plus one per target: 1,000 points with 2 targets take 3,000.
  budget_.spend(count, 1 + primitive.targets.size(), positionWhere);
  std::size_t firstPoint = mesh_.points.size();
  // Keeps firstPoint + count within 32 bits, so the sum stored for each corner in addTriangles()
  // cannot wrap. The subtraction itself cannot go below zero, because earlier primitives passed
  // the same test.
  if (count > std::numeric_limits<std::uint32_t>::max() - firstPoint)
    throw GltfFormatError(positionWhere + ": more points than a mesh can index");
  std::vector<Point> points = readGltfVec3(model_, position, positionWhere);
  mesh_.points.insert(mesh_.points.end(), points.begin(), points.end());

  for (std::size_t t = 0; t < primitive.targets.size(); ++t) {
    int delta = attribute(primitive.targets[t], "POSITION");
    if (delta < 0)
      continue;
    std::string targetWhere = where + ".targets[" + std::to_string(t) + "].POSITION";
    std::size_t deltaCount = gltfAccessorCount(model_, delta, targetWhere);
    // fillTarget() writes as many values as the accessor holds, starting at firstPoint. A longer
    // accessor would run into the points of the next primitive.
    if (deltaCount != count)
      throw GltfFormatError(targetWhere + ": " + std::to_string(deltaCount) +
                            " displacements for " + std::to_string(count) + " points");
    // Only the place is noted here. The values wait for finish(), when the total point count, and
    // so the size of each map, is known. addPrimitive() has already made targets_ long enough for
    // t.
    targets_[t].push_back({firstPoint, delta, targetWhere});
  }
  return firstPoint;
}

void MeshAssembly::addTriangles(const tinygltf::Primitive &primitive, std::size_t firstPoint,
                                std::size_t pointCount, const std::string &where) {
  if (primitive.mode != TINYGLTF_MODE_TRIANGLES)
    return; // lines, points, strips and fans: their points only
  std::vector<std::uint32_t> corners;
  std::string indicesWhere = where + ".indices";
  if (primitive.indices >= 0) {
    // Spent before the read, so an oversized count is refused before memory is taken for it.
    budget_.spend(gltfAccessorCount(model_, primitive.indices, indicesWhere), 1, indicesWhere);
    corners = readGltfIndices(model_, primitive.indices, indicesWhere);
  } else {
    // Without indices the points are used in stored order: 6 points give the triangles 0 1 2 and 3
    // 4 5.
    budget_.spend(pointCount, 1, where);
    corners.resize(pointCount);
    for (std::size_t i = 0; i < pointCount; ++i)
      corners[i] = std::uint32_t(i);
  }
  // The loop below reads three corners at a time and relies on this. An empty list passes and adds
  // no triangles.
  if (corners.size() % 3 != 0)
    throw GltfFormatError((primitive.indices >= 0 ? indicesWhere : where + ".attributes.POSITION") +
                          ": " + std::to_string(corners.size()) +
                          " corners do not make whole triangles");
  for (std::size_t i = 0; i < corners.size(); i += 3) {
    std::vector<std::uint32_t> triangle(3);
    for (std::size_t c = 0; c < 3; ++c) {
      // Indices count from the primitive's own first point, so they are checked against its own
      // count and not the whole mesh's. With firstPoint 100 and 4 points, index 3 becomes 103,
      // while index 4 throws instead of landing on another primitive's point.
      if (corners[i + c] >= pointCount)
        throw GltfFormatError(indicesWhere + ": index " + std::to_string(corners[i + c]) +
                              " is not below the point count " + std::to_string(pointCount));
      triangle[c] = std::uint32_t(firstPoint + corners[i + c]);
    }
    mesh_.polygons.push_back(std::move(triangle));
  }
}

// Given names where usable; "target<i>" where a name is missing, empty or
// already taken, so that every target keeps a map of its own.
std::vector<std::string> uniqueTargetNames(const std::vector<std::string> &given,
                                           std::size_t count) {
  std::set<std::string> used;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) {
    std::string fallback = "target" + std::to_string(i);
    std::string name = i < given.size() && !given[i].empty() ? given[i] : fallback;
    // A repeated name gives way to the fallback: "smile", "smile" becomes "smile", "target1".
    if (used.count(name))
      name = fallback;
    // The fallback itself may be taken by a given name. For "target1" followed by an empty name,
    // the second target becomes "target1.2".
    for (int suffix = 2; used.count(name); ++suffix)
      name = fallback + "." + std::to_string(suffix);
    used.insert(name);
    names.push_back(name);
  }
  return names;
}

// Comes last, because the maps are sized by the final point count and the mesh is moved out of the
// assembly.
Mesh MeshAssembly::finish(const std::vector<std::string> &targetNames) {
  // Every map has a slot for every point of the mesh.
  budget_.spend(mesh_.points.size(), targets_.size(), "the morph targets");
  std::vector<std::string> names = uniqueTargetNames(targetNames, targets_.size());
  mesh_.vmaps.reserve(targets_.size());
  for (std::size_t t = 0; t < targets_.size(); ++t)
    fillTarget(mesh_.vmaps.emplace_back(kMorph, names[t], 3, mesh_.points.size()), targets_[t]);
  // mesh_ is a member, so without the move the return would copy the whole mesh.
  return std::move(mesh_);
}

void MeshAssembly::fillTarget(VertexMap &map, const std::vector<TargetValues> &target) {
  for (const TargetValues &values : target) {
    // One accessor is unpacked at a time, so the temporary array is no larger than one primitive's
    // displacements.
    std::vector<float> deltas = readGltfVec3Floats(model_, values.accessor, values.where);
    if (values.firstPoint == 0)
      map.takeInOrder(std::move(deltas)); // the first primitive's values become the map's
    else
      map.setRange(values.firstPoint, deltas.size() / 3, deltas.data());
  }
}

// Returns an empty list when extras is not an object or targetNames is not an array, which
// targetNames() takes as a sign to look further.
std::vector<std::string> namesFromExtras(const tinygltf::Value &extras) {
  std::vector<std::string> names;
  if (!extras.IsObject())
    return names;
  const tinygltf::Value &list = extras.Get("targetNames");
  if (!list.IsArray())
    return names;
  for (std::size_t i = 0; i < list.ArrayLen(); ++i) {
    const tinygltf::Value &name = list.Get(int(i));
    // A non-string entry keeps its place as an empty name, so that entry i still belongs to target
    // i. From "smile", 7, "blink" the middle target is later named "target1".
    names.push_back(name.IsString() ? name.Get<std::string>() : std::string());
  }
  return names;
}

// The mesh's own list wins; otherwise the first primitive with a non-empty list supplies all the
// names. Lists are not merged.
std::vector<std::string> targetNames(const tinygltf::Mesh &mesh) {
  std::vector<std::string> names = namesFromExtras(mesh.extras);
  for (std::size_t p = 0; names.empty() && p < mesh.primitives.size(); ++p)
    names = namesFromExtras(mesh.primitives[p].extras);
  return names;
}

// An index takes precedence over a name, and of several meshes with the same name the first is
// taken. The empty file is refused first, so the default of 0 is a valid index.
std::size_t chosenMesh(const Model &model, const GltfMeshChoice &choice) {
  if (model.meshes.empty())
    throw GltfFormatError("the file has no meshes");
  if (choice.index) {
    if (*choice.index < 0 || std::size_t(*choice.index) >= model.meshes.size())
      throw GltfFormatError("no meshes[" + std::to_string(*choice.index) + "]: the file has " +
                            std::to_string(model.meshes.size()) + " meshes");
    return std::size_t(*choice.index);
  }
  if (choice.name) {
    for (std::size_t m = 0; m < model.meshes.size(); ++m)
      if (model.meshes[m].name == *choice.name)
        return m;
    throw GltfFormatError("no mesh named \"" + *choice.name + "\"");
  }
  return 0;
}

Mesh assembleMesh(const GltfDocument &document, const GltfMeshChoice &choice) {
  const Model &model = document.model;
  std::size_t meshIndex = chosenMesh(model, choice);
  const tinygltf::Mesh &source = model.meshes[meshIndex];
  MeshAssembly assembly(model, document.byteSize);
  for (std::size_t p = 0; p < source.primitives.size(); ++p)
    assembly.addPrimitive(source.primitives[p], "meshes[" + std::to_string(meshIndex) +
                                                    "].primitives[" + std::to_string(p) + "]");
  return assembly.finish(targetNames(source));
}

} // namespace

// The document is read outside the try block because its errors already begin with the path.
// Faults found during assembly carry just the place in the document, so the path is added here.
LoadedMesh loadGltf(const std::string &path, const GltfMeshChoice &choice) {
  GltfDocument document = readGltfDocument(path);
  LoadedMesh loaded;
  try {
    loaded.mesh = std::make_shared<Mesh>(assembleMesh(document, choice));
  } catch (const GltfFormatError &error) {
    throw std::runtime_error(path + ": " + error.what());
  } catch (const std::bad_alloc &) {
    throw std::runtime_error(path + ": not enough memory for this mesh");
  }
  // The model comes first, followed by the buffer files in the order they were read.
  loaded.files.push_back(path);
  for (const std::string &buffer : document.bufferFiles)
    loaded.files.push_back(buffer);
  return loaded;
}

// Uses the same count rule and the same naming functions as MeshAssembly, so the result matches
// the maps loadGltf() makes. A mesh index out of range throws from at().
std::vector<std::string> gltfMorphMapNames(const tinygltf::Model &model, std::size_t mesh) {
  std::size_t count = 0;
  for (const auto &primitive : model.meshes.at(mesh).primitives)
    count = std::max(count, primitive.targets.size());
  return uniqueTargetNames(targetNames(model.meshes[mesh]), count);
}

} // namespace simhost
