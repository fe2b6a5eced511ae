// Resolves track shapes and take channels to the object's morphs.
#include "performance/performance_map.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "io/json_depth.h"
#include "io/performance_text.h"

namespace simhost {

namespace {

using json = nlohmann::json;

// Works byte by byte. The cast is needed because std::tolower is undefined for negative char
// values.
std::string lowered(std::string text) {
  for (char &c : text)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The map's entry for a name: exact, else ignoring case.
const json *entryFor(const json &map, const std::string &name) {
  // A null map, as readPerformanceMap() returns for an empty path, has no entries.
  if (!map.is_object())
    return nullptr;
  if (auto found = map.find(name); found != map.end())
    return &*found;
  // Reached only without an exact match, so keys that differ in case alone stay distinct. The
  // pointer refers into `map`. A null pointer means no entry, which callers tell apart from an
  // entry holding JSON null.
  for (auto it = map.begin(); it != map.end(); ++it)
    if (lowered(it.key()) == lowered(name))
      return &it.value();
  return nullptr;
}

// Starts the messages about an entry; the checks append the field, as in: map.json: "AI".gain:
// expected a number.
std::string field(const std::string &mapPath, const std::string &key) {
  return mapPath + ": \"" + key + "\"";
}

// A missing field gives the fallback unchecked, which lets the infinite default limits through. A
// field that is present must be a finite number within ±1e6; null is refused.
double numberField(const json &entry, const char *name, double fallback, const std::string &where) {
  if (!entry.contains(name))
    return fallback;
  const json &value = entry[name];
  if (!value.is_number() || !std::isfinite(value.get<double>()) ||
      std::fabs(value.get<double>()) > 1e6)
    throw PerformanceError(where + "." + name + ": expected a number");
  return value.get<double>();
}

std::string morphField(const json &entry, const std::string &where, const ObjectMorphs &morphs,
                       bool baseAllowed) {
  // The conditional yields a temporary copy, which the reference keeps alive to the end of the
  // function. An object without "morph" gives null and fails the string test below.
  const json &morph = entry.is_object() ? entry.value("morph", json()) : entry;
  if (!morph.is_string())
    throw PerformanceError(where + (entry.is_object() ? ".morph" : "") +
                           ": expected the name of a morph");
  std::string name = morph.get<std::string>();
  if (baseAllowed && name == "<base>")
    return name;
  // A morph named in the map must match exactly; ignoring case is left to the fallback by shape or
  // channel name.
  if (!morphs.has(name))
    throw PerformanceError(where + ": the object has no morph " + shownText(name) +
                           "; its morphs: " + morphs.listing());
  return name;
}

// Refuses unknown fields, so a misspelt "gian" is reported instead of leaving the gain at its
// default.
void checkKeys(const json &entry, std::initializer_list<const char *> known,
               const std::string &where) {
  for (auto it = entry.begin(); it != entry.end(); ++it)
    if (std::find_if(known.begin(), known.end(), [&](const char *k) { return it.key() == k; }) ==
        known.end())
      throw PerformanceError(where + "." + it.key() + ": not a field of a map entry");
}

} // namespace

bool ObjectMorphs::has(const std::string &name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

// Returns the object's own spelling, not the caller's. If several morphs differ only in case and
// none is exact, the first in the list wins.
std::optional<std::string> ObjectMorphs::match(const std::string &name) const {
  if (has(name))
    return name;
  for (const std::string &morph : names_)
    if (lowered(morph) == lowered(name))
      return morph;
  return std::nullopt;
}

std::string ObjectMorphs::listing() const {
  if (names_.empty())
    return "(none)";
  std::string out;
  for (const std::string &name : names_)
    out += (out.empty() ? "" : ", ") + name;
  return out;
}

json readPerformanceMap(const std::string &path) {
  if (path.empty())
    return nullptr;
  std::string text = readPerformanceFile(path, 16u << 20);
  // Checked on the raw text, before the parser builds a tree from it. The offset found is turned
  // into a line number for the message.
  if (auto deep = offsetNestedTooDeep(text.data(), text.size()))
    throw PerformanceError(path + ":" + std::to_string(lineAt(text.data(), *deep)) +
                           ": JSON nested too deeply");
  json map;
  try {
    map = json::parse(text);
  } catch (const json::parse_error &e) {
    throw PerformanceError(path + ": not JSON: " + e.what());
  }
  if (!map.is_object())
    throw PerformanceError(path + ": expected a JSON object of names and morphs");
  return map;
}

// Gain comes first, then offset, then the limits: 0.5 with gain 2 and offset -0.25 gives 0.75, or
// 0.6 if max is 0.6. std::clamp needs min <= max, which mapChannels() checks.
double ChannelTarget::apply(double value) const {
  return std::clamp(value * gain + offset, min, max);
}

// A map entry takes precedence over a morph of the shape's own name. A faulty entry throws at
// once, while shapes without a morph are collected so that one message can list them all.
std::vector<ShapeTarget> mapShapes(const std::vector<std::string> &shapes, const json &map,
                                   const std::string &mapPath, const ObjectMorphs &morphs,
                                   const std::string &trackPath) {
  std::vector<ShapeTarget> targets;
  std::vector<std::string> unmapped;
  for (const std::string &shape : shapes) {
    ShapeTarget target;
    if (const json *entry = entryFor(map, shape)) {
      std::string where = field(mapPath, shape);
      // JSON null stands for the rest shape here; in mapChannels() it means that the channel
      // drives nothing.
      if (entry->is_null())
        target.morph = "<base>";
      else {
        if (entry->is_object())
          checkKeys(*entry, {"morph", "amount"}, where);
        target.morph = morphField(*entry, where, morphs, true);
        if (entry->is_object())
          target.amount = numberField(*entry, "amount", 1.0, where);
      }
    } else if (auto morph = morphs.match(shape))
      target.morph = *morph;
    else
      unmapped.push_back(shape);
    // Pushed for an unmapped shape too, to keep the indices in step with `shapes`; such a list is
    // never returned, as the check below throws.
    targets.push_back(target);
  }
  if (!unmapped.empty()) {
    std::string list;
    for (const std::string &shape : unmapped)
      list += (list.empty() ? "" : ", ") + shape;
    throw PerformanceError(trackPath + ": no morph for the shape" +
                           std::string(unmapped.size() > 1 ? "s " : " ") + list +
                           " (map them with --map); the object's morphs: " + morphs.listing());
  }
  return targets;
}

// The result has one element per channel, at the same index. Unlike a shape, a channel without a
// morph is no error and stays empty.
std::vector<std::optional<ChannelTarget>> mapChannels(const std::vector<std::string> &channels,
                                                      const json &map, const std::string &mapPath,
                                                      const ObjectMorphs &morphs) {
  std::vector<std::optional<ChannelTarget>> targets;
  for (const std::string &channel : channels) {
    std::optional<ChannelTarget> target;
    if (const json *entry = entryFor(map, channel)) {
      std::string where = field(mapPath, channel);
      // An entry of null leaves the target empty and also bars the match by name, so it can switch
      // off a channel that shares a morph's name.
      if (!entry->is_null()) {
        // Created first so that its infinite limits can serve as the fallbacks for "min" and
        // "max".
        target = ChannelTarget{};
        if (entry->is_object())
          checkKeys(*entry, {"morph", "gain", "offset", "min", "max"}, where);
        target->morph = morphField(*entry, where, morphs, false);
        if (entry->is_object()) {
          target->gain = numberField(*entry, "gain", 1.0, where);
          target->offset = numberField(*entry, "offset", 0.0, where);
          target->min = numberField(*entry, "min", target->min, where);
          target->max = numberField(*entry, "max", target->max, where);
          // Equal limits are allowed and pin the channel to one value.
          if (target->min > target->max)
            throw PerformanceError(where + ": min lies above max");
        }
      }
    } else if (auto morph = morphs.match(channel))
      target = ChannelTarget{*morph};
    targets.push_back(target);
  }
  return targets;
}

} // namespace simhost
