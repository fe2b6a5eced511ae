// Meshes written into a scene file: points, polygons and vertex maps.
#include "io/inline_mesh.h"

#include <cmath>

#include "io/scene_file.h"

namespace simhost {

namespace {

using json = nlohmann::json;

// Vertex map dimensions beyond this are refused: no map type needs more.
constexpr int maxDimension = 16;

// Never returns, so the readers below can use a value right after its check without an else
// branch.
[[noreturn]] void fail(const std::string &file, const std::string &where, const std::string &what) {
  throw SceneError(file + ": " + where + ": " + what);
}

// The type is tested first because get() on a string, say, would throw the JSON library's own
// exception, without the file and the place.
float finiteFloat(const json &value, const std::string &file, const std::string &where) {
  if (!value.is_number() || !std::isfinite(value.get<double>()))
    fail(file, where, "expected a finite number");
  return value.get<float>();
}

std::uint32_t index(const json &value, std::size_t limit, const std::string &file,
                    const std::string &where) {
  if (!value.is_number_integer() || value.get<long long>() < 0 ||
      std::size_t(value.get<long long>()) >= limit)
    fail(file, where, "expected a point index below " + std::to_string(limit));
  return std::uint32_t(value.get<long long>());
}

// Must run before the polygons and maps are read, because their indices are checked against
// result.points.size(). contains() comes before the lookup, since operator[] on a const document
// requires the key to exist.
void readPoints(const json &mesh, Mesh &result, const std::string &file, const std::string &where) {
  if (!mesh.contains("points") || !mesh["points"].is_array())
    fail(file, where + "/points", "expected an array of [x, y, z] points");
  for (std::size_t i = 0; i < mesh["points"].size(); ++i) {
    const json &p = mesh["points"][i];
    std::string place = where + "/points/" + std::to_string(i);
    if (!p.is_array() || p.size() != 3)
      fail(file, place, "expected [x, y, z]");
    result.points.push_back({finiteFloat(p[0], file, place + "/0"),
                             finiteFloat(p[1], file, place + "/1"),
                             finiteFloat(p[2], file, place + "/2")});
  }
}

// Polygons are optional: a mesh without them is just its points. Corner counts are not restricted
// here, and each corner must name a point already read.
void readPolygons(const json &mesh, Mesh &result, const std::string &file,
                  const std::string &where) {
  if (!mesh.contains("polygons"))
    return;
  if (!mesh["polygons"].is_array())
    fail(file, where + "/polygons", "expected an array of point-index lists");
  for (std::size_t i = 0; i < mesh["polygons"].size(); ++i) {
    const json &polygon = mesh["polygons"][i];
    std::string place = where + "/polygons/" + std::to_string(i);
    if (!polygon.is_array())
      fail(file, place, "expected an array of point indices");
    std::vector<std::uint32_t> corners;
    for (std::size_t c = 0; c < polygon.size(); ++c)
      corners.push_back(
          index(polygon[c], result.points.size(), file, place + "/" + std::to_string(c)));
    result.polygons.push_back(std::move(corners));
  }
}

// Checks the header fields first, then gets the map from the mesh, then fills it entry by entry. A
// fault throws midway, and the partly filled mesh goes with readInlineMesh's local result.
void readMap(const json &map, Mesh &result, const std::string &file, const std::string &where) {
  if (!map.is_object())
    fail(file, where, "expected a vertex map object");
  if (!map.contains("type") || !map["type"].is_string() ||
      map["type"].get<std::string>().size() != 4)
    fail(file, where + "/type", "expected a four-character map type such as \"MORF\"");
  if (!map.contains("name") || !map["name"].is_string())
    fail(file, where + "/name", "expected the map's name");
  if (!map.contains("dim") || !map["dim"].is_number_integer() || map["dim"].get<int>() < 0 ||
      map["dim"].get<int>() > maxDimension)
    fail(file, where + "/dim", "expected a dimension from 0 to " + std::to_string(maxDimension));
  std::string type = map["type"].get<std::string>();
  // The size check above guarantees the four characters; the fifth ends the C string.
  char code[5] = {type[0], type[1], type[2], type[3], 0};
  int dim = map["dim"].get<int>();
  VertexMap &target = result.addMap(mapType(code), map["name"].get<std::string>(), dim);
  // A second entry of a map already read adds to it, so it must give values of the same size.
  if (target.dim() != dim)
    fail(file, where + "/dim",
         "an earlier " + type + " map of that name has dimension " + std::to_string(target.dim()));
  if (!map.contains("values") || !map["values"].is_array())
    fail(file, where + "/values", "expected an array of [pointIndex, values...]");
  // One buffer serves all entries. The extra element keeps it non-empty for a map of dimension 0,
  // so data() still points at real storage.
  std::vector<float> values(std::size_t(dim) + 1);
  for (std::size_t i = 0; i < map["values"].size(); ++i) {
    const json &entry = map["values"][i];
    std::string place = where + "/values/" + std::to_string(i);
    // The point index takes the first place: with dimension 3 an entry has four items, such as
    // [12, 0.5, 0, 0].
    if (!entry.is_array() || entry.size() != std::size_t(dim) + 1)
      fail(file, place, "expected [pointIndex] followed by " + std::to_string(dim) + " values");
    std::uint32_t point = index(entry[0], result.points.size(), file, place + "/0");
    // Value v sits at position v + 1 of the entry, and the error place counts the same way.
    for (int v = 0; v < dim; ++v)
      values[std::size_t(v)] =
          finiteFloat(entry[std::size_t(v) + 1], file, place + "/" + std::to_string(v + 1));
    target.set(point, values.data());
  }
}

} // namespace

// Points come first because everything after refers to them. Input that is not a JSON object fails
// there too, since it contains no "points". Polygons and "vmaps" may be missing, but a "vmaps"
// that is present must be an array.
Mesh readInlineMesh(const json &mesh, const std::string &file, const std::string &where) {
  Mesh result;
  readPoints(mesh, result, file, where);
  readPolygons(mesh, result, file, where);
  if (mesh.contains("vmaps")) {
    if (!mesh["vmaps"].is_array())
      fail(file, where + "/vmaps", "expected an array of vertex maps");
    for (std::size_t i = 0; i < mesh["vmaps"].size(); ++i)
      readMap(mesh["vmaps"][i], result, file, where + "/vmaps/" + std::to_string(i));
  }
  return result;
}

} // namespace simhost
