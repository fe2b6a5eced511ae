// Checks on a glTF document's JSON that the loading library does not make.
#include "io/gltf_precheck.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "io/gltf_document.h"

namespace simhost {
namespace {

using nlohmann::json;

// Only 2.x documents share the layout the reader knows.
void checkVersion(const json &document) {
  if (!document.contains("asset") || !document["asset"].is_object())
    return; // the loader refuses a missing asset itself
  const json &asset = document["asset"];
  if (!asset.contains("version") || !asset["version"].is_string())
    return;
  std::string version = asset["version"].get<std::string>();
  if (version.rfind("2.", 0) != 0)
    throw GltfFormatError("asset.version: glTF " + version +
                          " is not supported (only glTF 2.0 files are read)");
}

// Sizes, offsets and counts: whole numbers of zero or more. Non-numbers
// are the loader's to report.
void checkCount(const json &object, const char *field, const std::string &where) {
  if (!object.is_object() || !object.contains(field))
    return;
  const json &value = object[field];
  if (value.is_number_unsigned() || !value.is_number())
    return;
  std::string place = where + "." + field + ": " + value.dump();
  throw GltfFormatError(place +
                        (value.is_number_integer() ? " is negative" : " is not a whole number"));
}

void checkCounts(const json &document, const char *array,
                 std::initializer_list<const char *> fields) {
  if (!document.contains(array) || !document[array].is_array())
    return;
  const json &entries = document[array];
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string where = std::string(array) + "[" + std::to_string(i) + "]";
    for (const char *field : fields)
      checkCount(entries[i], field, where);
    // Sparse accessors keep their count and offsets one level down.
    if (!entries[i].is_object() || !entries[i].contains("sparse"))
      continue;
    const json &sparse = entries[i]["sparse"];
    checkCount(sparse, "count", where + ".sparse");
    for (const char *part : {"indices", "values"})
      if (sparse.is_object() && sparse.contains(part))
        checkCount(sparse[part], "byteOffset", where + ".sparse." + part);
  }
}

// In a binary file every buffer without a uri is given a copy of the binary
// chunk; only the first may refer to it, or a short file could claim the
// chunk many times over.
void checkBinaryChunkUse(const json &document) {
  if (!document.contains("buffers") || !document["buffers"].is_array())
    return;
  const auto &buffers = document["buffers"];
  for (std::size_t i = 1; i < buffers.size(); ++i) {
    const auto &buffer = buffers[i];
    bool hasUri = buffer.is_object() && buffer.contains("uri") && buffer["uri"].is_string() &&
                  !buffer["uri"].get<std::string>().empty();
    if (!hasUri)
      throw GltfFormatError("buffers[" + std::to_string(i) +
                            "]: only the first buffer may use the binary chunk");
  }
}

} // namespace

void precheckGltfJson(const char *text, std::size_t size, bool binary) {
  json document = json::parse(text, text + size, nullptr, false);
  if (!document.is_object())
    return;
  checkVersion(document);
  checkCounts(document, "buffers", {"byteLength"});
  checkCounts(document, "bufferViews", {"byteOffset", "byteLength", "byteStride"});
  checkCounts(document, "accessors", {"byteOffset", "count"});
  if (binary)
    checkBinaryChunkUse(document);
}

} // namespace simhost
