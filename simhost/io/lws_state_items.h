// A saved block moved from the JSON scene's typed items into the host's
// ASCII encoding, as the same write calls would have made it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace simhost {

class AsciiStateWriter;

// Writes the STATE array's items in order. Throws std::runtime_error as
// StateReader does for a malformed array, naming `where`.
void writeStateItems(const nlohmann::json &items, AsciiStateWriter &writer,
                     const std::string &where = "");

} // namespace simhost
