// Builds saved blocks (STATE items) for tests, record by record, in the
// order the plug-in writes them.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace scenario {

using json = nlohmann::json;

// Each item is an object with one key naming its type, here {"i": 3} for 3.
inline json i(int v) {
  return {{"i", v}};
}
// Kept as a double: 31.2 equals the plug-in's saved float only once asFloats has rounded it.
inline json f(double v) {
  return {{"f", v}};
}
// One item holding an array of three numbers, not three items.
inline json f3(double x, double y, double z) {
  return {{"f", {x, y, z}}};
}
inline json s(const std::string &v) {
  return {{"s", v}};
}

// An envelope of (time, value) keys with one shape.
inline json envelope(const std::vector<std::pair<double, double>> &keys,
                     const std::string &shape = "linear") {
  // Starts as an array so that no keys give [] and not null. In a key envelope the time is in
  // seconds (frame 10 at 30 fps is 10/30); in a driven one it is the driver channel's value.
  json list = json::array();
  for (auto [time, value] : keys)
    list.push_back({{"time", time}, {"value", value}, {"shape", shape}});
  return {{"keys", list}, {"pre", "constant"}, {"post", "constant"}};
}

// Tests fill the leading fields by position, as in Slot{0.75, "wave", 1, "Driver", "Position.X"},
// so their order must stay.
struct Slot {
  double value = 0.0;
  std::string morph = "";
  int mode = 0;
  std::string channelGroup = "";
  std::string channel = "";
  double blend = -1.0;
  json keyEnvelope = nullptr;    // null: none
  json drivenEnvelope = nullptr; // null: none
  json texture = nullptr;        // null: none
  int driverItem = 0;
};

// A slot without envelopes or texture takes 11 items: seven values, three zero flags and the
// driver item.
inline void appendSlot(json &items, const Slot &slot) {
  for (json item : {i(10), f(slot.value), s(slot.morph), i(slot.mode), s(slot.channelGroup),
                    s(slot.channel), f(slot.blend)})
    items.push_back(item);
  for (auto [data, kind] :
       {std::pair{&slot.keyEnvelope, "envelope"}, std::pair{&slot.drivenEnvelope, "envelope"},
        std::pair{&slot.texture, "texture"}}) {
    // The flag tells whether a data item follows, so an absent one still takes up one item.
    items.push_back(i(data->is_null() ? 0 : 1));
    if (!data->is_null())
      items.push_back({{kind, *data}});
  }
  items.push_back(i(slot.driverItem));
}

// Also filled by position. Unlike envelope times, the position is in frames and may be fractional,
// such as 31.2.
struct Key {
  double frame;
  std::string morph;
  double value = 1.0;
  int interpolation = 3;
  double tension = 0, continuity = 0, bias = 0;
};

struct Effector {
  int item;
  double easeIn = 0, easeOut = 0, falloff = 0, intensity = 1;
};

struct Group {
  std::string name;
  std::vector<Slot> members;
};

struct Block {
  std::string name = "";
  int interpolation = 3;
  int loop = 0;
  std::string timeWeightMap = "<none>";
  int timeOffset = 35;
  int inverseMap = 0;
  std::vector<Key> keys;
  double clipping = 2.0;
  std::vector<Effector> effectors;
  std::vector<Slot> slots;
  std::vector<Group> groups;

  // Lists have no end mark: each is preceded by its count, so the two must agree. An empty block
  // gives 28 items.
  json items() const {
    // expectSavedAs skips the first five items and compares from the name on; an item added before
    // it would shift that start.
    json out = {s("2257"), i(9),   s("1.1"), s(""),  s(""), s(name),
                i(0),      i(200), i(-100),  i(100), i(0),  i(4)};
    for (json item : {i(5), i(interpolation), i(loop), s(timeWeightMap), i(timeOffset),
                      i(inverseMap), i(int(keys.size()))})
      out.push_back(item);
    for (const Key &k : keys)
      for (json item : {i(5), f(k.frame), i(k.interpolation), s(k.morph), f(k.value),
                        f3(k.tension, k.continuity, k.bias)})
        out.push_back(item);
    for (json item : {i(3), f(clipping), i(1), i(1), i(int(effectors.size()))})
      out.push_back(item);
    for (const Effector &e : effectors)
      for (json item : {i(5), i(e.item), f(e.easeIn), f(e.easeOut), f(e.falloff), f(e.intensity)})
        out.push_back(item);
    out.push_back(i(0));
    out.push_back(i(int(slots.size())));
    for (const Slot &slot : slots)
      appendSlot(out, slot);
    out.push_back(i(0));
    out.push_back(i(int(groups.size())));
    for (const Group &group : groups) {
      for (json item : {i(1), s(group.name), i(0), i(int(group.members.size()))})
        out.push_back(item);
      // Members are written in full, in the same form as the block's own slots, and are not
      // counted among those.
      for (const Slot &member : group.members)
        appendSlot(out, member);
    }
    return out;
  }
};

} // namespace scenario
