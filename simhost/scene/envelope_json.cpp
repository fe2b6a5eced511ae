/*
 * Turns an envelope into a JSON object and back. Reading checks each part as it goes and passes
 * down the JSON pointer of the current place, so that an error names the member at fault; keys are
 * gathered in a list and handed to the envelope together. Writing puts out every field of a key,
 * defaults included, while reading lets them be absent. The envelope's name takes no part in
 * either direction.
 */
#include "scene/envelope_json.h"
#include "scene/json_values.h"

#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace simhost {

namespace {

using nlohmann::json;

// Serves both reading and writing. TCB must stay first: enumName falls back on the first entry,
// and evaluation likewise treats an unknown shape as TCB.
constexpr std::pair<KeyShape, const char *> kShapeNames[] = {
    {KeyShape::TCB, "tcb"},       {KeyShape::Hermite, "hermite"}, {KeyShape::Bezier, "bezier"},
    {KeyShape::Linear, "linear"}, {KeyShape::Stepped, "stepped"}, {KeyShape::Bezier2D, "bezier2d"},
};

constexpr std::pair<Behavior, const char *> kBehaviorNames[] = {
    {Behavior::Reset, "reset"},         {Behavior::Constant, "constant"},
    {Behavior::Repeat, "repeat"},       {Behavior::Oscillate, "oscillate"},
    {Behavior::OffsetRepeat, "offset"}, {Behavior::Linear, "linear"},
};

// Names must match exactly, case included. The code relies on failAt not returning, since no value
// is returned after it.
template <class Enum, std::size_t N>
Enum enumFromJson(const json &value, const std::pair<Enum, const char *> (&names)[N],
                  const char *kind, const std::string &where) {
  if (!value.is_string())
    failAt(where, std::string("expected a ") + kind + " name");
  for (const auto &[code, name] : names)
    if (value.get_ref<const std::string &>() == name)
      return code;
  failAt(where, std::string("unknown ") + kind + " " + value.dump());
}

template <class Enum, std::size_t N>
const char *enumName(Enum code, const std::pair<Enum, const char *> (&names)[N]) {
  for (const auto &[candidate, name] : names)
    if (candidate == code)
      return name;
  return names[0].second;
}

// The member's number, or zero when the member is absent.
double memberNumber(const json &object, const char *member, const std::string &where) {
  auto found = object.find(member);
  return found == object.end() ? 0.0 : numberAt(*found, where + "/" + member);
}

// All four numbers are required, even for shapes that use only two of them.
std::array<double, 4> paramsFromJson(const json &value, const std::string &where) {
  if (!value.is_array() || value.size() != 4)
    failAt(where, "expected an array of 4 numbers");
  std::array<double, 4> params{};
  for (std::size_t i = 0; i < 4; ++i)
    params[i] = numberAt(value[i], where + "/" + std::to_string(i));
  return params;
}

// An empty object is a valid key with time 0, value 0 and shape TCB, so two keys without a time
// clash in addKeysFromJson.
EnvelopeKey keyFromJson(const json &value, const std::string &where) {
  if (!value.is_object())
    failAt(where, "expected a key object");
  EnvelopeKey key;
  key.time = memberNumber(value, "time", where);
  key.value = memberNumber(value, "value", where);
  key.tension = memberNumber(value, "tension", where);
  key.continuity = memberNumber(value, "continuity", where);
  key.bias = memberNumber(value, "bias", where);
  if (auto shape = value.find("shape"); shape != value.end())
    key.shape = enumFromJson(*shape, kShapeNames, "shape", where + "/shape");
  if (auto params = value.find("params"); params != value.end())
    key.params = paramsFromJson(*params, where + "/params");
  return key;
}

// An absent member gives the same behaviour as a newly made Envelope has.
Behavior behaviorFromJson(const json &object, const char *member, const std::string &where) {
  auto found = object.find(member);
  if (found == object.end())
    return Behavior::Constant;
  return enumFromJson(*found, kBehaviorNames, "behaviour", where + "/" + member);
}

void addKeysFromJson(Envelope &envelope, const json &keys, const std::string &where) {
  if (!keys.is_array())
    failAt(where, "expected an array of keys");
  std::vector<EnvelopeKey> read;
  read.reserve(keys.size());
  // Keys in rising time order, as files mostly have them, cannot meet one
  // read before; the first key out of order starts a set of every time.
  std::set<double> times;
  bool rising = true;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string place = where + "/" + std::to_string(i);
    EnvelopeKey key = keyFromJson(keys[i], place);
    // For times 1, 3, 2 the 2 ends the rising run, the set is filled with 1 and 3, and the check
    // below adds 2. For 1, 3, 3 the equal time also ends the run, and its insertion then fails as
    // a duplicate.
    if (rising && !read.empty() && !(key.time > read.back().time)) {
      rising = false;
      for (const EnvelopeKey &earlier : read)
        times.insert(earlier.time);
    }
    // Two keys at one time would silently drop one of them.
    if ((!rising && !times.insert(key.time).second) || envelope.findKey(key.time))
      failAt(place + "/time", "a key at time " + json(key.time).dump() + " already exists");
    read.push_back(key);
  }
  // Reached only once every key has passed, so a bad one leaves the envelope unchanged.
  envelope.addKeys(read);
}

json keyToJson(const EnvelopeKey &key) {
  return {{"time", key.time},
          {"value", key.value},
          {"shape", enumName(key.shape, kShapeNames)},
          {"tension", key.tension},
          {"continuity", key.continuity},
          {"bias", key.bias},
          {"params", key.params}};
}

} // namespace

Envelope envelopeFromJson(const json &object, const std::string &where) {
  if (!object.is_object())
    failAt(where, "expected an envelope object");
  Envelope envelope;
  if (auto keys = object.find("keys"); keys != object.end())
    addKeysFromJson(envelope, *keys, where + "/keys");
  envelope.setPre(behaviorFromJson(object, "pre", where));
  envelope.setPost(behaviorFromJson(object, "post", where));
  return envelope;
}

// The array keeps the envelope's rising time order, so reading it back never needs the set of
// times.
nlohmann::json envelopeToJson(const Envelope &envelope) {
  json keys = json::array();
  for (std::size_t i = 0; i < envelope.keyCount(); ++i)
    keys.push_back(keyToJson(envelope.key(i)));
  return {{"keys", std::move(keys)},
          {"pre", enumName(envelope.pre(), kBehaviorNames)},
          {"post", enumName(envelope.post(), kBehaviorNames)}};
}

} // namespace simhost
