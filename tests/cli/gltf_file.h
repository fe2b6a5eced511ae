// A glTF 2.0 file read back for the tests without the exporter's code or
// tinygltf: the GLB chunks or the data URI, accessors decoded by hand.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Loads a glTF file into parsed JSON plus one binary buffer, then decodes accessors from the two
// into doubles. readGltfFile must run first; accessorValues then finds each view's offset in doc
// and has componentAt read bin at absolute byte positions. Those reads go through at(), so an
// offset past the end throws std::out_of_range. Data is taken from the first buffer and read as
// tightly packed, without looking at a view's stride.
struct GltfFile {
  nlohmann::json doc;
  std::string bin;
  std::string raw; // the file's bytes
};

// Starts at the highest byte and shifts down, so the result doesn't depend on the host's byte
// order: bytes 01 02 00 00 give 513. The cast to uint8_t keeps bytes above 0x7f from
// sign-extending over the rest.
inline std::uint32_t littleWord(const std::string &bytes, std::size_t at) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i)
    word = (word << 8) | std::uint8_t(bytes.at(at + std::size_t(i)));
  return word;
}

inline std::string fromBase64(const std::string &text) {
  std::string out;
  std::uint32_t group = 0;
  int bits = 0;
  for (char c : text) {
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+'             ? 62
            : c == '/'             ? 63
                                   : -1;
    // Padding and line breaks add no bits; a remainder under 8 bits at the end is never written.
    if (v < 0)
      continue;
    group = (group << 6) | std::uint32_t(v);
    bits += 6;
    // "TW" is 19 and 22, so group is 1238 with 12 bits; shifting out the 4 spare bits gives 77,
    // 'M'. Older bits left in group are masked off.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(char((group >> bits) & 0xff));
    }
  }
  return out;
}

inline GltfFile readGltfFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  GltfFile file{{}, {}, content.str()};
  const std::string &raw = file.raw;
  // The bytes "glTF" read as a little-endian word mark a GLB: a 12-byte header, then chunks of
  // length, type and data.
  if (raw.size() >= 12 && littleWord(raw, 0) == 0x46546C67) {
    std::uint32_t jsonLength = littleWord(raw, 12);
    file.doc = nlohmann::json::parse(raw.substr(20, jsonLength));
    // With 100 bytes of JSON the next chunk's length is at 120 and its data at 128. A GLB that
    // ends here leaves bin empty.
    std::size_t binAt = 20 + jsonLength;
    if (binAt + 8 <= raw.size())
      file.bin = raw.substr(binAt + 8, littleWord(raw, binAt));
  } else {
    file.doc = nlohmann::json::parse(raw);
    if (file.doc.contains("buffers")) {
      std::string uri = file.doc["buffers"][0]["uri"];
      // Without a comma find gives npos, and npos + 1 wraps to 0, so the whole string is decoded.
      file.bin = fromBase64(uri.substr(uri.find(',') + 1));
    }
  }
  return file;
}

inline std::size_t componentsOf(const std::string &type) {
  return type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : 4;
}

inline std::size_t componentBytes(int componentType) {
  return componentType == 5126 || componentType == 5125 ? 4 : componentType == 5123 ? 2 : 1;
}

inline double componentAt(const std::string &bin, std::size_t at, int componentType) {
  if (componentType == 5126) {
    std::uint32_t word = littleWord(bin, at);
    float value;
    // Copying the bits reads them as a float without breaking the aliasing rules.
    std::memcpy(&value, &word, 4);
    return value;
  }
  if (componentType == 5125)
    return littleWord(bin, at);
  if (componentType == 5123)
    return std::uint8_t(bin.at(at)) | (std::uint8_t(bin.at(at + 1)) << 8);
  return std::uint8_t(bin.at(at));
}

inline std::size_t viewStart(const GltfFile &file, int view) {
  return file.doc["bufferViews"][std::size_t(view)].value("byteOffset", std::size_t(0));
}

// Every component of the accessor, sparse entries applied over its data (or
// over zeros without a bufferView).
inline std::vector<double> accessorValues(const GltfFile &file, int index) {
  const nlohmann::json &a = file.doc["accessors"][std::size_t(index)];
  std::size_t count = a["count"], n = componentsOf(a["type"]);
  int type = a["componentType"];
  std::vector<double> values(count * n, 0.0);
  if (a.contains("bufferView")) {
    std::size_t at = viewStart(file, a["bufferView"]) + a.value("byteOffset", std::size_t(0));
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = componentAt(file.bin, at + i * componentBytes(type), type);
  }
  if (a.contains("sparse")) {
    const nlohmann::json &sparse = a["sparse"];
    std::size_t k = sparse["count"];
    int indexType = sparse["indices"]["componentType"];
    std::size_t indicesAt = viewStart(file, sparse["indices"]["bufferView"]) +
                            sparse["indices"].value("byteOffset", std::size_t(0));
    std::size_t valuesAt = viewStart(file, sparse["values"]["bufferView"]) +
                           sparse["values"].value("byteOffset", std::size_t(0));
    for (std::size_t e = 0; e < k; ++e) {
      std::size_t p =
          std::size_t(componentAt(file.bin, indicesAt + e * componentBytes(indexType), indexType));
      // For a VEC3, index 5 replaces values 15 to 17; at() throws if the index lies beyond the
      // accessor. The step of 4 presumes float or 32-bit components.
      for (std::size_t c = 0; c < n; ++c)
        values.at(p * n + c) = componentAt(file.bin, valuesAt + (e * n + c) * 4, type);
    }
  }
  return values;
}
