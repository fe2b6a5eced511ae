// Reads and writes the plug-in's saved block record by record.
#include "performance/kova_block.h"

#include <stdexcept>

namespace simhost {

namespace {

using json = nlohmann::json;

// Walks the block's items front to back and checks an item's kind before handing it out. It holds
// references to the array and to the name used in messages, so both must outlive it. `at_` never
// passes the array's size.
class ItemCursor {
public:
  ItemCursor(const json &items, const std::string &where) : items_(items), where_(where) {}

  // The result refers into the caller's array and is no copy. The position moves on only once the
  // checks have passed.
  const json &next(const char *kind) {
    if (at_ >= items_.size() || !items_[at_].is_object() || !items_[at_].contains(kind))
      fail(std::string("expected a \"") + kind + "\" item");
    return items_[at_++];
  }
  int nextInt() {
    const json &value = next("i")["i"];
    // A floating-point number such as 5.0 is refused too, so a count or layout code is never
    // rounded into place.
    if (!value.is_number_integer())
      fail("expected one integer");
    return value.get<int>();
  }
  // The next `count` items as they stand.
  json take(std::size_t count) {
    // Compared with what is left, not as `at_ + count`, so a huge count cannot overflow the sum.
    if (count > items_.size() - at_)
      fail("the block ends early");
    json out = json::array();
    for (std::size_t i = 0; i < count; ++i)
      out.push_back(items_[at_++]);
    return out;
  }
  json rest() { return take(items_.size() - at_); }
  [[noreturn]] void fail(const std::string &what) const {
    throw std::runtime_error(where_ + ": saved block, item " + std::to_string(at_) + ": " + what);
  }

private:
  const json &items_;
  const std::string &where_;
  std::size_t at_ = 0;
};

json intItem(int value) {
  return {{"i", value}};
}

// A record is the integer 10, six items, three flags and a last integer: 11 items, plus one data
// item after each flag that is not 0. They are copied as read, so that items() can write the
// record back.
BlockSlot readSlot(ItemCursor &cursor) {
  BlockSlot slot;
  json record = json::array();
  record.push_back(cursor.next("i"));
  if (record[0]["i"] != 10)
    cursor.fail("a slot record of another layout");
  for (json item : cursor.take(6))
    record.push_back(item);
  // Index 0 is the leading 10, so the name is the second of the six items just taken.
  slot.morph = record[2]["s"].is_string() ? record[2]["s"].get<std::string>() : "";
  for (const char *data : {"envelope", "envelope", "texture"}) {
    int flag = cursor.nextInt();
    record.push_back(intItem(flag));
    if (flag != 0)
      record.push_back(cursor.next(data));
  }
  record.push_back(cursor.next("i"));
  slot.items = record;
  return slot;
}

} // namespace

// Reads the items in the order items() writes them, so a layout change must be made in both. The
// cursor consumes the integers checked here, which is why they are put back into the header by
// hand.
KovaBlock KovaBlock::parse(const json &items, const std::string &where) {
  if (!items.is_array())
    throw std::runtime_error(where + ": saved block: not an array of items");
  ItemCursor cursor(items, where);
  KovaBlock block;
  block.header_ = cursor.take(1);
  if (cursor.nextInt() != 9)
    cursor.fail("a header of another layout");
  block.header_.push_back(intItem(9));
  for (json item : cursor.take(9))
    block.header_.push_back(item);
  if (cursor.nextInt() != 4)
    cursor.fail("a block without its four sections");
  block.header_.push_back(intItem(4));
  if (cursor.nextInt() != 5)
    cursor.fail("a sequence section of another layout");
  block.header_.push_back(intItem(5));
  block.interpolation = cursor.nextInt();
  block.sequenceRest_ = cursor.take(4);
  int keyCount = cursor.nextInt();
  // A key takes six items: the 5, frame, interpolation, morph, value and tcb.
  for (int k = 0; k < keyCount; ++k) {
    if (cursor.nextInt() != 5)
      cursor.fail("a key record of another layout");
    BlockKey key;
    key.frame = cursor.next("f")["f"].get<double>();
    key.interpolation = cursor.nextInt();
    const json &name = cursor.next("s")["s"];
    key.morph = name.is_string() ? name.get<std::string>() : "";
    key.value = cursor.next("f")["f"].get<double>();
    key.tcb = cursor.next("f")["f"];
    block.keys.push_back(key);
  }
  block.effectors_ = cursor.take(4);
  int effectors = cursor.nextInt();
  block.effectors_.push_back(intItem(effectors));
  // Six items follow per effector, so a count of 2 carries 12 items over.
  for (json item : cursor.take(std::size_t(effectors) * 6))
    block.effectors_.push_back(item);
  cursor.nextInt(); // the slot list's item count, 0
  int slotCount = cursor.nextInt();
  for (int s = 0; s < slotCount; ++s)
    block.slots.push_back(readSlot(cursor));
  // Whatever is left is kept without a check of its layout.
  block.groups_ = cursor.rest();
  return block;
}

json KovaBlock::items() const {
  json out = header_;
  out.push_back(intItem(interpolation));
  for (const json &item : sequenceRest_)
    out.push_back(item);
  // The key and slot counts come from the vectors as they stand, so callers may add or remove
  // entries freely.
  out.push_back(intItem(int(keys.size())));
  for (const BlockKey &key : keys)
    for (json item : {intItem(5), json{{"f", key.frame}}, intItem(key.interpolation),
                      json{{"s", key.morph}}, json{{"f", key.value}}, json{{"f", key.tcb}}})
      out.push_back(item);
  for (const json &item : effectors_)
    out.push_back(item);
  // parse() reads this integer without storing it, so it is written as a constant.
  out.push_back(intItem(0));
  out.push_back(intItem(int(slots.size())));
  // Slots are written from `items` alone: changing a slot's `morph` without its record does not
  // alter the output.
  for (const BlockSlot &slot : slots)
    for (const json &item : slot.items)
      out.push_back(item);
  for (const json &item : groups_)
    out.push_back(item);
  return out;
}

// Builds the 12 items readSlot() expects when just the first flag is set: the 10, six items, flag
// 1 with its envelope, two flags of 0 and the last integer.
BlockSlot KovaBlock::keyedSlot(const std::string &morph, const json &envelope) {
  double first = 0.0;
  // A first key must carry a numeric "value"; an envelope without keys gives 0.
  if (envelope.contains("keys") && !envelope["keys"].empty())
    first = envelope["keys"][0]["value"].get<double>();
  json items = json::array({intItem(10), json{{"f", first}}, json{{"s", morph}}, intItem(0),
                            json{{"s", ""}}, json{{"s", ""}}, json{{"f", -1.0}}, intItem(1),
                            json{{"envelope", envelope}}, intItem(0), intItem(0), intItem(0)});
  return {morph, items};
}

} // namespace simhost
