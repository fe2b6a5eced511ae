/*
 * Builds a binary glTF in memory, a JSON document beside one growing byte buffer, and writes it
 * out with a JSON scene that names it as the mixer's object. Base positions and then one target
 * per vertex map are appended to the buffer, and each append also adds the view and accessor that
 * describe it. The indices in the document therefore rest on the order of those appends. A failed
 * write is reported as a runtime_error carrying the path.
 */
#include "glb_scene.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "mixer_plan.h"
#include "state_items.h"

namespace bench {

namespace {

using nlohmann::json;

constexpr std::uint32_t firstNull = 0x10000001; // objects in file order after "Mixer"
constexpr int glbPoints = 0;                    // primitive mode: points only

void appendU32(std::vector<char> &out, std::uint32_t value) {
  char bytes[4];
  std::memcpy(bytes, &value, 4); // glb is little-endian, as is this machine
  out.insert(out.end(), bytes, bytes + 4);
}

// One VEC3 float accessor over its own view of the buffer.
void addVectors(json &document, std::vector<char> &buffer, const std::vector<float> &values) {
  // Offset and view index are taken before anything is appended, so they name the block about to
  // be added. Each call adds one view and one accessor.
  std::size_t offset = buffer.size();
  const char *bytes = reinterpret_cast<const char *>(values.data());
  buffer.insert(buffer.end(), bytes, bytes + values.size() * sizeof(float));
  std::size_t view = document["bufferViews"].size();
  document["bufferViews"].push_back(
      {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(float)}});
  // The bounds start from the first vector, so values must hold at least one. Index modulo 3 picks
  // the axis: (1, 5, 2) and (3, -1, 0) give min (1, -1, 0) and max (3, 5, 2).
  float low[3] = {values[0], values[1], values[2]}, high[3] = {values[0], values[1], values[2]};
  for (std::size_t i = 0; i < values.size(); ++i) {
    low[i % 3] = std::min(low[i % 3], values[i]);
    high[i % 3] = std::max(high[i % 3], values[i]);
  }
  document["accessors"].push_back({{"bufferView", view},
                                   {"componentType", 5126},
                                   {"count", values.size() / 3},
                                   {"type", "VEC3"},
                                   {"min", {low[0], low[1], low[2]}},
                                   {"max", {high[0], high[1], high[2]}}});
}

// A point without an entry, or an axis beyond the map's dimension, keeps the zero it was filled
// with and so does not move.
std::vector<float> mapValues(const simhost::VertexMap &map, std::size_t points) {
  std::vector<float> values(3 * points, 0.0f);
  for (std::size_t i = 0; i < points; ++i)
    if (const float *v = map.get(i))
      for (int axis = 0; axis < 3 && axis < map.dim(); ++axis)
        values[3 * i + std::size_t(axis)] = v[axis];
  return values;
}

void writeGlb(const std::string &path, const simhost::Mesh &mesh) {
  json document = {{"asset", {{"version", "2.0"}}},
                   {"bufferViews", json::array()},
                   {"accessors", json::array()}};
  std::vector<char> buffer;
  std::vector<float> positions;
  for (const simhost::Point &p : mesh.points)
    positions.insert(positions.end(), p.begin(), p.end());
  // Positions must go first: the primitive below names accessor 0.
  addVectors(document, buffer, positions);
  json targets = json::array(), names = json::array();
  for (const simhost::VertexMap &map : mesh.vmaps) {
    // The count before the append is the index the map's accessor will get: 1 for the first map, 2
    // for the next.
    targets.push_back({{"POSITION", document["accessors"].size()}});
    addVectors(document, buffer, mapValues(map, mesh.points.size()));
    names.push_back(map.name());
  }
  document["buffers"] = {{{"byteLength", buffer.size()}}};
  document["meshes"] = {
      {{"primitives",
        {{{"attributes", {{"POSITION", 0}}}, {"mode", glbPoints}, {"targets", targets}}}},
       {"extras", {{"targetNames", names}}}}};
  document["nodes"] = {{{"mesh", 0}}};
  document["scenes"] = {{{"nodes", {0}}}};
  document["scene"] = 0;
  std::string text = document.dump();
  // Chunks must end on a 4-byte boundary, JSON padded with spaces: 101 bytes gain 3, 100 gain
  // none. Both paddings come before the lengths below are written.
  text.append((4 - text.size() % 4) % 4, ' ');
  buffer.resize((buffer.size() + 3) / 4 * 4, 0);
  std::vector<char> file;
  appendU32(file, 0x46546C67); // "glTF"
  appendU32(file, 2);
  // Whole file: 12 bytes of header, then 8 of chunk header before each chunk. The total must fit
  // in 32 bits.
  appendU32(file, std::uint32_t(12 + 8 + text.size() + 8 + buffer.size()));
  appendU32(file, std::uint32_t(text.size()));
  appendU32(file, 0x4E4F534A); // "JSON"
  file.insert(file.end(), text.begin(), text.end());
  appendU32(file, std::uint32_t(buffer.size()));
  appendU32(file, 0x004E4942); // "BIN"
  file.insert(file.end(), buffer.begin(), buffer.end());
  std::ofstream out(path, std::ios::binary);
  out.write(file.data(), std::streamsize(file.size()));
  if (!out)
    throw std::runtime_error(path + ": cannot write");
}

} // namespace

std::string writeMixerScene(const std::string &folder, const std::string &object) {
  // The state refers to the effectors by id, so the two nulls must stay right after the mixer,
  // left before right.
  json scene = {
      {"fps", 30},
      {"frames", {0, 199}},
      {"items",
       {{{"name", "Mixer"},
         {"mesh", object},
         {"displacement",
          {{"server", "Kova"}, {"state", instanceState(mixerPlan(firstNull, firstNull + 1))}}}},
        {{"name", "EffectorLeft"}, {"position", {-0.5, 0, 0}}, {"scale", {0.8, 0.8, 0.8}}},
        {{"name", "EffectorRight"}, {"position", {0.5, 0.3, 0}}, {"scale", {0.6, 0.6, 0.6}}}}}};
  std::string path = folder + "/" + object + ".json";
  std::ofstream out(path);
  out << scene.dump(1);
  if (!out)
    throw std::runtime_error(path + ": cannot write");
  return path;
}

std::string writeGlbScene(const std::string &folder, const simhost::Mesh &mesh) {
  writeGlb(folder + "/grid.glb", mesh);
  return writeMixerScene(folder, "grid.glb");
}

} // namespace bench
