// What the page marks in the scene from the instance's saved block: which items are effectors, and
// at which times each mixer slot is keyed.
#include "serve/instance_marks.h"

#include <optional>

#include "panels/panel_model.h"

namespace simhost {

namespace {

using nlohmann::json;

bool isItem(const json &entry) {
  return entry.is_object() && (entry.contains("i") || entry.contains("f") || entry.contains("s"));
}

bool isAttachment(const json &entry) {
  return entry.is_object() && (entry.contains("envelope") || entry.contains("texture"));
}

std::optional<long long> intOf(const json &entry) {
  if (!entry.is_object() || !entry.contains("i"))
    return std::nullopt;
  const json &value = entry["i"].is_array() && !entry["i"].empty() ? entry["i"][0] : entry["i"];
  if (!value.is_number_integer())
    return std::nullopt;
  return value.get<long long>();
}

// One counted item of a record, with the envelope written after it.
struct BlockItem {
  const json *value = nullptr;
  const json *envelope = nullptr;
};

// Reads the block front to back; every read fails, and stays failed, at the
// end of the block or on an entry of the wrong kind.
class BlockWalk {
public:
  explicit BlockWalk(const json &block) : block_(block) {}

  const json *item() {
    if (!block_.is_array() || next_ >= block_.size() || !isItem(block_[next_]))
      return nullptr;
    return &block_[next_++];
  }

  std::optional<long long> integer() {
    const json *entry = item();
    return entry ? intOf(*entry) : std::nullopt;
  }

  // A number of records or items to come: never more than entries are left.
  std::optional<std::size_t> count() {
    std::optional<long long> value = integer();
    if (!value || *value < 0 || std::size_t(*value) > block_.size() - next_)
      return std::nullopt;
    return std::size_t(*value);
  }

  // A record: its item count, then that many items.
  std::optional<std::vector<BlockItem>> record() {
    std::optional<std::size_t> size = count();
    if (!size)
      return std::nullopt;
    std::vector<BlockItem> items;
    for (std::size_t i = 0; i < *size; ++i) {
      BlockItem read{item(), nullptr};
      if (!read.value)
        return std::nullopt;
      for (; next_ < block_.size() && isAttachment(block_[next_]); ++next_)
        if (block_[next_].contains("envelope"))
          read.envelope = &block_[next_]["envelope"];
      items.push_back(read);
    }
    return items;
  }

  // A list: its count, then its records, each handed to `take`.
  template <typename Take> bool list(Take &&take) {
    std::optional<std::size_t> size = count();
    if (!size)
      return false;
    for (std::size_t i = 0; i < *size; ++i) {
      std::optional<std::vector<BlockItem>> items = record();
      if (!items)
        return false;
      take(*items);
    }
    return true;
  }

private:
  const json &block_;
  std::size_t next_ = 0;
};

std::vector<double> keyTimes(const json *envelope) {
  std::vector<double> times;
  if (!envelope || !envelope->is_object() || !envelope->contains("keys") ||
      !(*envelope)["keys"].is_array())
    return times;
  for (const json &key : (*envelope)["keys"])
    if (key.is_object() && key.value("time", json(0.0)).is_number())
      times.push_back(key.value("time", 0.0));
  return times;
}

// Slot record item 7: the keyframe envelope's flag, the envelope after it.
constexpr std::size_t keyEnvelopeFlag = 6;

void readSlot(const std::vector<BlockItem> &items, InstanceMarks &marks) {
  bool keyed = items.size() > keyEnvelopeFlag && intOf(*items[keyEnvelopeFlag].value).value_or(0);
  marks.slotKeyTimes.push_back(keyed ? keyTimes(items[keyEnvelopeFlag].envelope)
                                     : std::vector<double>());
}

} // namespace

InstanceMarks readInstanceMarks(const json &block) {
  InstanceMarks marks;
  BlockWalk walk(block);
  const auto ignore = [](const std::vector<BlockItem> &) {};
  if (!walk.item() || !walk.record())
    return marks; // the version, the header
  std::optional<std::size_t> sections = walk.count();
  if (!sections || *sections < 2 || !walk.record() || !walk.list(ignore))
    return marks; // the sequence: its settings and keys
  if (!walk.record())
    return marks; // the effectors' settings
  bool effectorsRead = walk.list([&](const std::vector<BlockItem> &items) {
    if (!items.empty())
      if (std::optional<long long> id = intOf(*items[0].value))
        marks.effectorItems.push_back(std::uint32_t(*id));
  });
  if (!effectorsRead || *sections < 3 || !walk.record())
    return marks;
  walk.list([&](const std::vector<BlockItem> &items) { readSlot(items, marks); });
  return marks;
}

json pageMarks(const InstanceMarks &marks, const PanelRecord *mainPanel, double fps) {
  json keys = json::array();
  int row = -1;
  if (mainPanel)
    for (const auto &control : mainPanel->controls)
      if (control->label == "Morph Mixer List")
        row = control->intValue;
  if (row >= 0 && std::size_t(row) < marks.slotKeyTimes.size())
    for (double time : marks.slotKeyTimes[std::size_t(row)])
      keys.push_back(time * fps);
  return {{"effectors", marks.effectorItems}, {"slotKeys", std::move(keys)}};
}

} // namespace simhost
