// Walking an instance's saved block (docs/scenes.md, STATE) by its item
// counts, as the plug-in reads it back: what the host can see of an instance
// without reaching into it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace simhost {

// The integer of an {"i": ...} item (the first of several), else none.
std::optional<long long> stateInt(const nlohmann::json &entry);
// The text of an {"s": ...} item (bytes of a non-UTF-8 text too), else none.
std::optional<std::string> stateText(const nlohmann::json &entry);

// One counted item of a record, with the envelope written after it.
struct BlockItem {
  const nlohmann::json *value = nullptr;
  const nlohmann::json *envelope = nullptr;
  bool texture = false; // texture data followed the item
};

// Reads the block front to back; every read fails, and stays failed, at the
// end of the block or on an entry of the wrong kind.
class BlockWalk {
public:
  explicit BlockWalk(const nlohmann::json &block) : block_(block) {}
  virtual ~BlockWalk() = default;

  const nlohmann::json *item();
  std::optional<long long> integer();
  // A number of records or items to come: never more than entries are left.
  std::optional<std::size_t> count();
  // A record: its item count, then that many items.
  std::optional<std::vector<BlockItem>> record();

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
  const nlohmann::json &block_;
  std::size_t next_ = 0;
};

} // namespace simhost
