/*
 * Flattens an InstancePlan into one JSON array of small tagged objects, with numbers under i or f
 * and text under s. No item carries a field name, so its position gives its meaning, and the
 * appends must keep their order from the header to the groups. Each list follows its own count and
 * each optional part its 0 or 1 flag, which tells a reader how much comes next.
 */
#include "state_items.h"

namespace bench {

namespace {

using nlohmann::json;

// The inner pair starts with a string, so the JSON library builds an object, {"i": 5} for 5, and
// not an array.
json intItem(long value) {
  return {{"i", value}};
}
json floatItem(double value) {
  return {{"f", value}};
}
json textItem(const std::string &text) {
  return {{"s", text}};
}

void append(json &items, std::initializer_list<json> more) {
  for (const json &item : more)
    items.push_back(item);
}

// A null takes one item, the flag 0; anything else takes two, the flag 1 and the data under its
// kind.
void appendOptional(json &items, const json &data, const char *kind) {
  items.push_back(intItem(data.is_null() ? 0 : 1));
  if (!data.is_null())
    items.push_back({{kind, data}});
}

void appendHeader(json &items) {
  append(items, {textItem("2257"), intItem(9), textItem("1.1"), textItem("kova bench"),
                 textItem(""), textItem("bench"), intItem(0), intItem(60), intItem(-100),
                 intItem(100), intItem(0), intItem(4)});
}

// Seven items, the key count last, then six per key: 200 keys give 7 + 200 * 6 = 1207.
void appendSequence(json &items, const InstancePlan &plan) {
  append(items, {intItem(5), intItem(plan.interpolation), intItem(0), textItem("<none>"),
                 intItem(0), intItem(0), intItem(long(plan.keys.size()))});
  for (const KeyPlan &key : plan.keys)
    append(items, {intItem(5), floatItem(key.frame), intItem(key.interpolation),
                   textItem(key.morph), floatItem(1.0), json{{"f", {0.0, 0.0, 0.0}}}});
}

void appendEffectors(json &items, const InstancePlan &plan) {
  append(items, {intItem(3), floatItem(2.0), intItem(1), intItem(1),
                 intItem(long(plan.effectors.size()))});
  for (const EffectorPlan &e : plan.effectors)
    append(items, {intItem(5), intItem(long(e.item)), floatItem(e.easeIn), floatItem(e.easeOut),
                   floatItem(e.falloff), floatItem(e.intensity)});
}

void appendSlot(json &items, const SlotPlan &slot) {
  // The flag comes from the driven envelope alone: without one it is 0, yet the driver's group,
  // channel and item are still written to keep the positions.
  bool driven = !slot.drivenEnvelope.is_null();
  append(items, {intItem(10), floatItem(0.0), textItem(slot.morph), intItem(driven ? 1 : 0),
                 textItem(slot.driverGroup), textItem(slot.driverChannel), floatItem(-1.0)});
  appendOptional(items, slot.keyEnvelope, "envelope");
  appendOptional(items, slot.drivenEnvelope, "envelope");
  appendOptional(items, json(), "texture");
  items.push_back(intItem(long(slot.driverItem)));
}

} // namespace

json envelopeThrough(const std::vector<std::pair<double, double>> &keys) {
  json list = json::array();
  for (auto [time, value] : keys)
    list.push_back({{"time", time}, {"value", value}, {"shape", "tcb"}});
  return {{"keys", list}, {"pre", "constant"}, {"post", "constant"}};
}

json instanceState(const InstancePlan &plan) {
  json items = json::array();
  appendHeader(items);
  appendSequence(items, plan);
  appendEffectors(items, plan);
  append(items, {intItem(0), intItem(long(plan.slots.size()))});
  for (const SlotPlan &slot : plan.slots)
    appendSlot(items, slot);
  append(items, {intItem(0), intItem(long(plan.groups.size()))});
  for (const GroupPlan &group : plan.groups) {
    append(items,
           {intItem(1), textItem(group.name), intItem(0), intItem(long(group.members.size()))});
    for (const SlotPlan &member : group.members)
      appendSlot(items, member);
  }
  return items;
}

} // namespace bench
