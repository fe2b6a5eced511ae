// Deformed positions that are NaN or infinite stop the run.
#include "commands/finite_check.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace simhost {
namespace {

bool finite(const Point &point) {
  return std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]);
}

// The state encoding writes non-finite floats as these texts; "s" items are
// texts of their own and never stand for a number.
bool holdsNonFinite(const nlohmann::json &value) {
  // Numbers cannot be non-finite here because the encoding turns such floats into text, so only
  // strings need comparing. The match is exact and case-sensitive.
  if (value.is_string()) {
    const std::string &text = value.get_ref<const std::string &>();
    return text == "nan" || text == "inf" || text == "-inf";
  }
  if (value.is_object()) {
    // The key is tested at each depth of the recursion, so an "s" text reading "nan" is passed
    // over however deeply it is nested.
    for (auto it = value.begin(); it != value.end(); ++it)
      if (it.key() != "s" && holdsNonFinite(it.value()))
        return true;
    return false;
  }
  // Plain numbers, booleans and null end here as false. The any_of runs only for an array, and an
  // empty one gives false.
  return value.is_array() && std::any_of(value.begin(), value.end(), holdsNonFinite);
}

// Joins names as prose: one stands alone, two give "a and b", three give "a, b and c". The last
// separator is " and ", the earlier ones commas.
std::string listed(const std::vector<std::string> &names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

std::string stateSources(const SceneFile &scene, const Item &object) {
  std::vector<std::string> items;
  for (const DisplacedObject &displaced : scene.displaced) {
    // The object is matched by address, not by name, so object must be the very Item the scene's
    // entries point to; a copy would match none.
    if (displaced.object != &object || !displaced.state.is_array())
      continue;
    for (std::size_t i = 0; i < displaced.state.size(); ++i)
      if (holdsNonFinite(displaced.state[i]))
        items.push_back(std::to_string(i));
  }
  if (items.empty())
    return "";
  return "the saved state of \"" + object.name + "\" holds non-finite floats in " +
         (items.size() == 1 ? "item " : "items ") + listed(items);
}

std::string meshSources(const Mesh &mesh) {
  std::vector<std::string> maps;
  for (const VertexMap &map : mesh.vmaps) {
    const float *values = map.entryValues();
    // Values lie in one flat run, dim() floats to an entry, so 10 entries of dimension 3 mean 30
    // floats to test.
    std::size_t count = map.entryCount() * std::size_t(map.dim());
    if (std::any_of(values, values + count, [](float v) { return !std::isfinite(v); }))
      maps.push_back(mapTypeText(map.type()) + " \"" + map.name() + "\"");
  }
  std::string text;
  if (!maps.empty())
    text = "non-finite values in the vertex " + std::string(maps.size() == 1 ? "map " : "maps ") +
           listed(maps);
  // An object without points passes, since all_of is true for an empty list.
  if (!std::all_of(mesh.points.begin(), mesh.points.end(), finite))
    text += std::string(text.empty() ? "" : "; ") + "non-finite positions in the object's points";
  return text;
}

} // namespace

void FiniteCheck::check(int frame, const std::vector<Point> &points) const {
  // Every bad point is counted rather than stopping at the first, because the message gives the
  // total.
  std::size_t bad = std::size_t(
      std::count_if(points.begin(), points.end(), [](const Point &p) { return !finite(p); }));
  if (bad == 0)
    return;
  // The input is searched through sources() only on this failing path, so a good frame costs one
  // pass over its points.
  throw std::runtime_error(scene_.path + ": frame " + std::to_string(frame) + ": " +
                           std::to_string(bad) + " of " + std::to_string(points.size()) +
                           " points are not finite (NaN or infinite); " + sources());
}

std::string FiniteCheck::sources() const {
  std::string found = stateSources(scene_, object_);
  if (object_.mesh) {
    std::string inMesh = meshSources(*object_.mesh);
    found += (found.empty() || inMesh.empty() ? "" : "; ") + inMesh;
  }
  return found.empty() ? "neither the saved state nor the mesh holds a non-finite value" : found;
}

} // namespace simhost
