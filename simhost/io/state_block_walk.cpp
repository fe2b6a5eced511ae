// Reading an instance's saved block item by item, by its counts.
#include "io/state_block_walk.h"

namespace simhost {

namespace {

using nlohmann::json;

bool isItem(const json &entry) {
  return entry.is_object() && (entry.contains("i") || entry.contains("f") || entry.contains("s"));
}

bool isAttachment(const json &entry) {
  return entry.is_object() && (entry.contains("envelope") || entry.contains("texture"));
}

} // namespace

// An {"i": [7, 9]} item gives 7. An empty array is not unwrapped, so it fails the integer test and
// gives none.
std::optional<long long> stateInt(const json &entry) {
  if (!entry.is_object() || !entry.contains("i"))
    return std::nullopt;
  const json &value = entry["i"].is_array() && !entry["i"].empty() ? entry["i"][0] : entry["i"];
  if (!value.is_number_integer())
    return std::nullopt;
  return value.get<long long>();
}

// In the array form each integer becomes one byte, and a single entry that is not an integer voids
// the whole text.
std::optional<std::string> stateText(const json &entry) {
  if (!entry.is_object() || !entry.contains("s"))
    return std::nullopt;
  const json &value = entry["s"];
  if (value.is_string())
    return value.get<std::string>();
  if (!value.is_array())
    return std::nullopt;
  std::string bytes;
  for (const json &byte : value) {
    if (!byte.is_number_integer())
      return std::nullopt;
    bytes.push_back(char(byte.get<int>()));
  }
  return bytes;
}

// next_ moves on only when an item is returned, so a repeated call at a wrong entry or at the end
// fails again.
const json *BlockWalk::item() {
  if (!block_.is_array() || next_ >= block_.size() || !isItem(block_[next_]))
    return nullptr;
  return &block_[next_++];
}

std::optional<long long> BlockWalk::integer() {
  const json *entry = item();
  return entry ? stateInt(*entry) : std::nullopt;
}

// The count item itself is already consumed: in a block of 4 entries that starts with its count,
// at most 3 is accepted. Negatives are refused before the cast could make them huge.
std::optional<std::size_t> BlockWalk::count() {
  std::optional<long long> value = integer();
  if (!value || *value < 0 || std::size_t(*value) > block_.size() - next_)
    return std::nullopt;
  return std::size_t(*value);
}

// Attachments do not add to the count: a 2 followed by item, envelope, item gives two items, the
// first with the envelope. The pointers lead into the block, which must outlive them.
std::optional<std::vector<BlockItem>> BlockWalk::record() {
  std::optional<std::size_t> size = count();
  if (!size)
    return std::nullopt;
  std::vector<BlockItem> items;
  for (std::size_t i = 0; i < *size; ++i) {
    BlockItem read{item(), nullptr};
    if (!read.value)
      return std::nullopt;
    for (; next_ < block_.size() && isAttachment(block_[next_]); ++next_) {
      if (block_[next_].contains("envelope"))
        read.envelope = &block_[next_]["envelope"];
      if (block_[next_].contains("texture"))
        read.texture = true;
    }
    items.push_back(read);
  }
  return items;
}

} // namespace simhost
