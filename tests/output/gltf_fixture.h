// Builds small glTF documents byte by byte, so that tests know every value
// and can damage any part of the file on purpose.
#pragma once

#include <bit>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace output_test {

// Values of an accessor's componentType. addIndices writes 1 byte for the first, 2 for the second
// and 4 for every other value it is given.
constexpr int kUnsignedByte = 5121;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kFloat = 5126;

// Data goes into bin first, then a view over those bytes, then an accessor over the view; each add
// method returns the offset or index that the next one needs. Both doc and bin are public, so a
// test can alter them between building and output. Offsets, lengths and counts are passed on
// unchecked, which lets a test describe ranges that do not exist.
class GltfFixture {
public:
  GltfFixture() {
    doc = {{"asset", {{"version", "2.0"}}},
           {"buffers", nlohmann::json::array({{{"byteLength", 0}}})},
           {"bufferViews", nlohmann::json::array()},
           {"accessors", nlohmann::json::array()},
           {"meshes", nlohmann::json::array()}};
  }

  // Little-endian by explicit shifts, whatever the host.
  void appendU32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
      bin.push_back(static_cast<unsigned char>(value >> shift));
  }
  std::size_t addFloats(const std::vector<float> &values) {
    std::size_t offset = alignedEnd();
    for (float value : values)
      appendU32(std::bit_cast<std::uint32_t>(value));
    return offset;
  }
  // Keeps only the low bytesEach bytes of a value: 300 written as one byte becomes 44.
  std::size_t addUnsigned(const std::vector<std::uint32_t> &values, int bytesEach) {
    std::size_t offset = alignedEnd();
    for (std::uint32_t value : values)
      for (int b = 0; b < bytesEach; ++b)
        bin.push_back(static_cast<unsigned char>(value >> (8 * b)));
    return offset;
  }

  int addView(std::size_t offset, std::size_t length, std::size_t stride = 0) {
    nlohmann::json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
    if (stride)
      view["byteStride"] = stride;
    doc["bufferViews"].push_back(view);
    return int(doc["bufferViews"].size()) - 1;
  }
  // A negative view leaves out bufferView and byteOffset. glTF reads such an accessor as zeros,
  // which a sparse block may then override.
  int addAccessor(int view, int componentType, const char *type, std::size_t count,
                  std::size_t byteOffset = 0) {
    nlohmann::json accessor = {{"componentType", componentType}, {"type", type}, {"count", count}};
    if (view >= 0) {
      accessor["bufferView"] = view;
      accessor["byteOffset"] = byteOffset;
    }
    doc["accessors"].push_back(accessor);
    return int(doc["accessors"].size()) - 1;
  }
  // Points (x, y, z triples) in a view of their own.
  int addVec3(const std::vector<float> &xyz) {
    // Nine floats give a view of 36 bytes and a count of 3.
    std::size_t offset = addFloats(xyz);
    return addAccessor(addView(offset, xyz.size() * 4), kFloat, "VEC3", xyz.size() / 3);
  }
  int addIndices(const std::vector<std::uint32_t> &indices, int componentType = kUnsignedShort) {
    int bytes = componentType == kUnsignedByte ? 1 : componentType == kUnsignedShort ? 2 : 4;
    std::size_t offset = addUnsigned(indices, bytes);
    return addAccessor(addView(offset, indices.size() * std::size_t(bytes)), componentType,
                       "SCALAR", indices.size());
  }

  std::vector<unsigned char> glb() {
    // Set at output time, so a byteLength that a test gave buffer 0 earlier is overwritten here.
    // It is the length before padding: 78 bytes of data stay 78 although the chunk below grows to
    // 80.
    doc["buffers"][0]["byteLength"] = bin.size();
    std::string json = doc.dump();
    // Chunks must end on a multiple of 4. Spaces keep the JSON text valid, where zero bytes would
    // not.
    while (json.size() % 4)
      json += ' ';
    std::vector<unsigned char> bytes;
    auto put = [&bytes](std::uint32_t value) {
      for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    };
    std::vector<unsigned char> chunk = bin;
    while (chunk.size() % 4)
      chunk.push_back(0);
    // A 12-byte file header, then 8 bytes of length and type before each chunk: 400 bytes of JSON
    // and 80 of data make 12 + 8 + 400 + 8 + 80 = 508.
    std::size_t total = 12 + 8 + json.size() + (chunk.empty() ? 0 : 8 + chunk.size());
    bytes.insert(bytes.end(), {'g', 'l', 'T', 'F'});
    put(2);
    put(std::uint32_t(total));
    put(std::uint32_t(json.size()));
    put(0x4E4F534A); // JSON
    bytes.insert(bytes.end(), json.begin(), json.end());
    if (!chunk.empty()) {
      put(std::uint32_t(chunk.size()));
      put(0x004E4942); // BIN
      bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
    return bytes;
  }

  // A .gltf beside its .bin.
  void writeGltf(const std::string &gltfPath, const std::string &binName) {
    doc["buffers"][0]["byteLength"] = bin.size();
    doc["buffers"][0]["uri"] = binName;
    // With no slash in the path, find_last_of gives npos, and npos + 1 wraps to 0, so the folder
    // part is empty and the data file lands in the working directory.
    std::string binPath = gltfPath.substr(0, gltfPath.find_last_of('/') + 1) + binName;
    std::ofstream(binPath, std::ios::binary)
        .write(reinterpret_cast<const char *>(bin.data()), std::streamsize(bin.size()));
    std::ofstream(gltfPath, std::ios::binary) << doc.dump();
  }

  nlohmann::json doc;
  std::vector<unsigned char> bin;

private:
  std::size_t alignedEnd() {
    // Pads before new data, not after it, so bin may end unaligned: 6 bytes of indices stay 6
    // until the next add starts at 8.
    while (bin.size() % 4)
      bin.push_back(0);
    return bin.size();
  }
};

// A triangle whose one morph target lifts it by 1 along Z, as a .gltf
// beside its .bin.
inline void writeLiftedTriangle(const std::string &gltfPath, const std::string &binName) {
  GltfFixture f;
  int position = f.addVec3({0, 0, 0, 1, 0, 0, 0, 1, 0});
  int target = f.addVec3({0, 0, 1, 0, 0, 1, 0, 0, 1});
  f.doc["meshes"].push_back(
      {{"primitives",
        {{{"attributes", {{"POSITION", position}}}, {"targets", {{{"POSITION", target}}}}}}}});
  f.writeGltf(gltfPath, binName);
}

inline void writeBytes(const std::string &path, const std::vector<unsigned char> &bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace output_test
