// Which morph each shape of a lip-sync track or each channel of a capture
// take drives: from a map file (a JSON object keyed by shape or channel
// name) and, for names the map leaves out, the object's morph of the same
// name, matched case-insensitively.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace simhost {

// The object's morphs (MORF and SPOT maps that hold points), for matching.
class ObjectMorphs {
public:
  explicit ObjectMorphs(std::vector<std::string> names) : names_(std::move(names)) {}
  bool has(const std::string &name) const;
  // The morph of this name, exact or else ignoring case; nothing if none.
  std::optional<std::string> match(const std::string &name) const;
  // "A, B, C" or "(none)", for messages.
  std::string listing() const;

private:
  std::vector<std::string> names_;
};

// A map file, read and checked as JSON; null when no path was given.
// Throws PerformanceError naming the file (and the line of a parse error).
nlohmann::json readPerformanceMap(const std::string &path);

struct ShapeTarget {
  std::string morph; // "<base>" for the rest shape
  double amount = 1.0;
};

struct ChannelTarget {
  std::string morph;
  double gain = 1.0, offset = 0.0;
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  double apply(double value) const;
};

// The morph of each shape, in the order given. Throws PerformanceError
// naming the track and listing every unmapped shape and the object's morphs, or naming the map's
// field that is malformed or names a morph the object lacks.
std::vector<ShapeTarget> mapShapes(const std::vector<std::string> &shapes,
                                   const nlohmann::json &map, const std::string &mapPath,
                                   const ObjectMorphs &morphs, const std::string &trackPath);

// The morph of each channel, or nothing for a channel that drives none
// (unmapped, or mapped to null). Throws PerformanceError for the map's faults.
std::vector<std::optional<ChannelTarget>> mapChannels(const std::vector<std::string> &channels,
                                                      const nlohmann::json &map,
                                                      const std::string &mapPath,
                                                      const ObjectMorphs &morphs);

} // namespace simhost
