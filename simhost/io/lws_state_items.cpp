// A saved block moved from the JSON scene's typed items into the host's ASCII encoding, as the same
// write calls would have made it.
#include "io/lws_state_items.h"

#include <vector>

#include "io/lws_state_writer.h"
#include "io/state_store.h"

namespace simhost {

namespace {

std::size_t valueCount(const nlohmann::json &value) {
  return value.is_array() ? value.size() : 1;
}

} // namespace

// Each item is decoded by a StateReader of its own, which checks it as the
// JSON scene's reader does.
void writeStateItems(const nlohmann::json &items, AsciiStateWriter &writer,
                     const std::string &where) {
  StateReader whole(items, where);
  for (const nlohmann::json &item : items) {
    StateReader one(nlohmann::json::array({item}), where);
    const std::string &key = item.begin().key();
    int count = int(valueCount(item.begin().value()));
    if (key == "i") {
      std::vector<int> values(std::size_t(count), 0);
      one.readInts(values.data(), count);
      std::vector<long long> wide(values.begin(), values.end());
      writer.writeSigned(wide.data(), count);
    } else if (key == "f") {
      std::vector<float> values(std::size_t(count), 0.0f);
      one.readFloats(values.data(), count);
      writer.writeFloats(values.data(), count);
    } else if (key == "s") {
      // The buffer starts zeroed and has one byte more than readText is told of, so the text ends
      // in a NUL: "abc" gets four bytes and a limit of three.
      std::vector<char> text(item["s"].is_string()
                                 ? item["s"].get_ref<const std::string &>().size() + 1
                                 : item["s"].size() + 1);
      one.readText(text.data(), int(text.size() - 1));
      writer.writeText(text.data());
    } else if (key == "envelope") {
      writer.writeEnvelope(*one.readEnvelope());
    } else {
      writer.writeTexture(*one.readTexture());
    }
  }
}

} // namespace simhost
