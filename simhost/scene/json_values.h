// Reading values out of the host's JSON shapes, with errors that name the
// place (a JSON pointer) they were found at.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace simhost {

// Throws std::runtime_error "<where>: <what>" ("top level" for an empty where).
[[noreturn]] void failAt(const std::string &where, const std::string &what);

// A finite number, or failAt.
double numberAt(const nlohmann::json &value, const std::string &where);

} // namespace simhost
