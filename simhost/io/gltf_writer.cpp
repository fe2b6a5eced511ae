// glTF 2.0 output: buffer views laid out in one buffer, accessors with the
// bounds the format asks for, sparse morph targets, the weights animation.
#include "io/gltf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace simhost {

namespace {

using nlohmann::json;

// Codes from the glTF 2.0 format: the first three are accessor component types, the last two
// buffer view targets. view() also takes 0, which is no glTF code and leaves the target field out.
constexpr int floatComponents = 5126;
constexpr int unsignedShorts = 5123;
constexpr int unsignedInts = 5125;
constexpr int arrayBuffer = 34962;
constexpr int elementArrayBuffer = 34963;

// The buffer and the document's bufferViews and accessors, filled together.
class GltfBuilder {
public:
  // 65534 points still get 16-bit indices; 65535 switch the triangles and the sparse indices to 32
  // bits together.
  explicit GltfBuilder(std::size_t pointCount)
      // The largest value of an index type is no index (primitive restart).
      : shortIndices_(pointCount < std::numeric_limits<std::uint16_t>::max()) {}

  json &document() { return document_; }
  std::string &buffer() { return buffer_; }

  // Returns the index of the new buffer view, which accessors use to refer to these bytes.
  // byteLength excludes the padding that follows.
  int view(const void *data, std::size_t bytes, int target) {
    std::size_t offset = buffer_.size();
    buffer_.append(static_cast<const char *>(data), bytes);
    // Keeps the next view aligned for floats and 32-bit indices. The outer % 4 turns a padding of
    // 4 into none: 6 bytes get 2 zeros, 8 bytes get 0.
    buffer_.append((4 - bytes % 4) % 4, '\0');
    json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}};
    if (target)
      view["target"] = target;
    document_["bufferViews"].push_back(view);
    return int(document_["bufferViews"].size()) - 1;
  }

  int accessor(json accessor) {
    document_["accessors"].push_back(std::move(accessor));
    return int(document_["accessors"].size()) - 1;
  }

  // The points go out as they lie in memory, so Point must stay three packed 4-byte floats.
  int vec3Accessor(const std::vector<Point> &values, bool bounds) {
    json a = {{"componentType", floatComponents}, {"count", values.size()}, {"type", "VEC3"}};
    a["bufferView"] = view(values.data(), values.size() * sizeof(Point), arrayBuffer);
    if (bounds)
      addBounds(a, values);
    return accessor(std::move(a));
  }

  // Offsets as morph data: sparse over zeros when that is smaller, no data
  // at all when every offset is zero.
  int offsetAccessor(const std::vector<Point> &offsets, bool bounds) {
    // Collected in rising order, as glTF requires of sparse indices.
    std::vector<std::uint32_t> moved;
    for (std::size_t p = 0; p < offsets.size(); ++p)
      if (offsets[p][0] != 0.0f || offsets[p][1] != 0.0f || offsets[p][2] != 0.0f)
        moved.push_back(std::uint32_t(p));
    // A sparse entry costs an index plus a Point, 14 bytes with short indices against 12 dense. Of
    // 100 points, 85 moved ones take 1190 bytes and go sparse; 86 would take 1204, more than the
    // dense 1200.
    std::size_t indexSize = shortIndices_ ? 2 : 4;
    if (!moved.empty() &&
        moved.size() * (indexSize + sizeof(Point)) >= offsets.size() * sizeof(Point))
      return vec3Accessor(offsets, bounds);
    // No bufferView is set here: glTF reads such an accessor as zeros, and the sparse part then
    // replaces the moved points.
    json a = {{"componentType", floatComponents}, {"count", offsets.size()}, {"type", "VEC3"}};
    std::vector<Point> values;
    values.reserve(moved.size());
    for (std::uint32_t p : moved)
      values.push_back(offsets[p]);
    if (!moved.empty())
      a["sparse"] = {
          {"count", moved.size()},
          {"indices", indexView(moved)},
          {"values", {{"bufferView", view(values.data(), values.size() * sizeof(Point), 0)}}}};
    // The bounds must cover the points left at zero too. If one point of ten moves by (1, 2, 3),
    // the minimum is (0, 0, 0), not (1, 2, 3). The zero is added after view() has copied the
    // values, so it never reaches the buffer.
    if (bounds) {
      if (moved.size() < offsets.size())
        values.push_back(Point{0.0f, 0.0f, 0.0f});
      addBounds(a, values);
    }
    return accessor(std::move(a));
  }

  // Each index must be below the point count given to the constructor; otherwise the 16-bit copy
  // could wrap it to another point.
  int indexAccessor(const std::vector<std::uint32_t> &indices) {
    json a = {{"count", indices.size()}, {"type", "SCALAR"}};
    if (shortIndices_) {
      std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
      a["bufferView"] = view(narrow.data(), narrow.size() * 2, elementArrayBuffer);
      a["componentType"] = unsignedShorts;
    } else {
      a["bufferView"] = view(indices.data(), indices.size() * 4, elementArrayBuffer);
      a["componentType"] = unsignedInts;
    }
    return accessor(std::move(a));
  }

  template <typename Number> int scalarAccessor(const std::vector<Number> &values, bool bounds) {
    std::vector<float> floats(values.begin(), values.end());
    json a = {{"componentType", floatComponents}, {"count", floats.size()}, {"type", "SCALAR"}};
    a["bufferView"] = view(floats.data(), floats.size() * sizeof(float), 0);
    if (bounds && !floats.empty()) {
      // Taken from the converted floats, not from the source numbers, so that the bounds match the
      // stored values exactly.
      auto [low, high] = std::minmax_element(floats.begin(), floats.end());
      a["min"] = {double(*low)};
      a["max"] = {double(*high)};
    }
    return accessor(std::move(a));
  }

private:
  // The "indices" object of a sparse accessor. Its view gets target 0 because glTF allows no
  // target on sparse data.
  json indexView(const std::vector<std::uint32_t> &indices) {
    if (shortIndices_) {
      std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
      return {{"bufferView", view(narrow.data(), narrow.size() * 2, 0)},
              {"componentType", unsignedShorts}};
    }
    return {{"bufferView", view(indices.data(), indices.size() * 4, 0)},
            {"componentType", unsignedInts}};
  }

  static void addBounds(json &a, const std::vector<Point> &values) {
    Point low{0, 0, 0}, high{0, 0, 0};
    // Starts from the first value rather than from zero: x values from 5 to 9 must give a minimum
    // of 5. An empty list gives zeros.
    for (std::size_t axis = 0; axis < 3; ++axis) {
      low[axis] = values.empty() ? 0.0f : values[0][axis];
      high[axis] = low[axis];
    }
    for (const Point &v : values)
      for (std::size_t axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], v[axis]);
        high[axis] = std::max(high[axis], v[axis]);
      }
    a["min"] = {double(low[0]), double(low[1]), double(low[2])};
    a["max"] = {double(high[0]), double(high[1]), double(high[2])};
  }

  bool shortIndices_;
  // Both lists start as empty arrays, so the size taken after a push gives the first entry index
  // 0.
  json document_ = {{"asset", {{"version", "2.0"}, {"generator", "kova-host"}}},
                    {"bufferViews", json::array()},
                    {"accessors", json::array()}};
  std::string buffer_;
};

// Builds the one primitive and stores its data through the builder. Mode 0 draws points, mode 4
// triangles. Only positions ask for bounds, which glTF requires for POSITION.
json primitiveOf(const GltfMorphMesh &mesh, GltfBuilder &builder) {
  json primitive = {{"attributes", {{"POSITION", builder.vec3Accessor(mesh.points, true)}}}};
  if (!mesh.normals.empty())
    primitive["attributes"]["NORMAL"] = builder.vec3Accessor(mesh.normals, false);
  if (mesh.triangles.empty()) {
    primitive["mode"] = 0;
  } else {
    primitive["indices"] = builder.indexAccessor(mesh.triangles);
    primitive["mode"] = 4;
  }
  if (mesh.targets.empty())
    return primitive;
  json targets = json::array();
  for (const GltfMorphTarget &target : mesh.targets) {
    json attributes = {{"POSITION", builder.offsetAccessor(target.positions, true)}};
    // A morph target may only change attributes the primitive has, so its normals are dropped when
    // the mesh has none.
    if (!mesh.normals.empty() && !target.normals.empty())
      attributes["NORMAL"] = builder.offsetAccessor(target.normals, false);
    targets.push_back(attributes);
  }
  primitive["targets"] = targets;
  return primitive;
}

// Each time as the largest float not above it, so that a player asked for
// the exact time of a frame finds that frame's key, stepped keys too.
std::vector<float> keyTimes(const std::vector<double> &times) {
  std::vector<float> keys;
  keys.reserve(times.size());
  for (double time : times) {
    // The conversion rounds to the nearest float, which may lie above the time: 0.1 becomes about
    // 0.1000000015 and is stepped down to about 0.0999999940. A time such as 0.5 is exact and
    // stays.
    float key = float(time);
    if (double(key) > time)
      key = std::nextafter(key, -std::numeric_limits<float>::infinity());
    keys.push_back(key);
  }
  return keys;
}

void addAnimation(const GltfMorphMesh &mesh, GltfBuilder &builder) {
  if (mesh.times.empty() || mesh.targets.empty())
    return;
  int input = builder.scalarAccessor(keyTimes(mesh.times), true);
  // glTF expects one scalar per key and target, key after key: 3 keys with 2 targets need 6
  // weights, which the caller must supply.
  int output = builder.scalarAccessor(mesh.weights, false);
  json sampler = {{"input", input}, {"output", output}};
  sampler["interpolation"] = mesh.stepped ? "STEP" : "LINEAR";
  json channel = {{"sampler", 0}};
  // Node 0 is the single node gltfFileBytes writes, and it carries the mesh.
  channel["target"] = {{"node", 0}, {"path", "weights"}};
  json animation = {{"name", mesh.name}};
  animation["samplers"] = json::array({sampler});
  animation["channels"] = json::array({channel});
  builder.document()["animations"] = json::array({animation});
}

json meshOf(const GltfMorphMesh &mesh, GltfBuilder &builder) {
  json result = {{"name", mesh.name}, {"primitives", {primitiveOf(mesh, builder)}}};
  if (mesh.targets.empty())
    return result;
  json names = json::array();
  for (const GltfMorphTarget &target : mesh.targets)
    names.push_back(target.name);
  // glTF has no field of its own for target names; extras.targetNames is the common convention.
  // The names must keep the order of the primitive's targets.
  result["extras"] = {{"targetNames", names}};
  // At rest the mesh shows the first key.
  std::vector<double> first(mesh.targets.size(), 0.0);
  // With fewer weights than targets there is no complete first key, and the rest pose stays at
  // zero.
  if (mesh.weights.size() >= first.size())
    for (std::size_t t = 0; t < first.size(); ++t)
      first[t] = double(mesh.weights[t]);
  result["weights"] = first;
  return result;
}

// Each 3 bytes form a 24-bit group, written as four 6-bit digits; '=' stands where a byte is
// absent. The single byte "M" (77) gives "TQ==".
std::string base64(const std::string &bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to an unsigned byte comes first, as a negative char would otherwise set the bits
    // above its own.
    std::uint32_t group = std::uint32_t(std::uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      group |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size())
      group |= std::uint32_t(std::uint8_t(bytes[i + 2]));
    text += digits[(group >> 18) & 63];
    text += digits[(group >> 12) & 63];
    text += i + 1 < bytes.size() ? digits[(group >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? digits[group & 63] : '=';
  }
  return text;
}

// Writes the low byte first whatever the machine's byte order, as GLB requires.
void appendWord(std::string &out, std::uint32_t word) {
  char bytes[4] = {char(word & 0xff), char((word >> 8) & 0xff), char((word >> 16) & 0xff),
                   char((word >> 24) & 0xff)};
  out.append(bytes, 4);
}

// A GLB file is a 12-byte header followed by chunks, each with an 8-byte header and a length
// padded to 4. A 13-byte text without a buffer takes 12 + 8 + 16 = 36 bytes.
std::string glb(const std::string &text, const std::string &bin) {
  std::size_t jsonLength = (text.size() + 3) / 4 * 4;
  std::size_t binLength = (bin.size() + 3) / 4 * 4;
  std::size_t total = 12 + 8 + jsonLength + (bin.empty() ? 0 : 8 + binLength);
  // The length fields are 32 bits wide, so this check has to precede the narrowing casts below.
  if (total > std::numeric_limits<std::uint32_t>::max())
    throw std::runtime_error("the glTF file would take " + std::to_string(total) +
                             " bytes, more than a GLB file can hold (4 GB)");
  std::string out;
  out.reserve(total);
  appendWord(out, 0x46546C67); // "glTF"
  appendWord(out, 2);
  appendWord(out, std::uint32_t(total));
  appendWord(out, std::uint32_t(jsonLength));
  appendWord(out, 0x4E4F534A); // "JSON"
  out += text;
  // Spaces keep the padded chunk valid JSON, which zero bytes would not.
  out.append(jsonLength - text.size(), ' ');
  if (!bin.empty()) {
    appendWord(out, std::uint32_t(binLength));
    appendWord(out, 0x004E4942); // "BIN\0"
    out += bin;
    out.append(binLength - bin.size(), '\0');
  }
  return out;
}

} // namespace

std::string gltfFileBytes(const GltfMorphMesh &mesh, bool binary) {
  GltfBuilder builder(mesh.points.size());
  json &document = builder.document();
  document["meshes"] = {meshOf(mesh, builder)};
  document["nodes"] = {{{"name", mesh.name}, {"mesh", 0}}};
  document["scenes"] = {{{"nodes", {0}}}};
  document["scene"] = 0;
  addAnimation(mesh, builder);
  // Read only after the mesh and the animation have added their data, since the byte length must
  // cover all of it.
  const std::string &bin = builder.buffer();
  if (!bin.empty()) {
    // A GLB buffer has no uri: that is how glTF refers to the BIN chunk.
    json buffer = {{"byteLength", bin.size()}};
    if (!binary)
      buffer["uri"] = "data:application/octet-stream;base64," + base64(bin);
    document["buffers"] = {buffer};
  } else {
    document.erase("bufferViews");
  }
  // glTF allows no empty top-level arrays, so a list without entries is removed instead.
  if (document["accessors"].empty())
    document.erase("accessors");
  // Writes compact JSON. The replace handler substitutes invalid UTF-8 in a name, where the
  // default would throw.
  std::string text = document.dump(-1, ' ', false, json::error_handler_t::replace);
  return binary ? glb(text, bin) : text;
}

} // namespace simhost
