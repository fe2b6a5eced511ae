// Envelopes in scene and state files (the ENVELOPE object).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "scene/envelope.h"

namespace simhost {

// Reads an envelope; `where` is the JSON pointer of `object` in its document and
// prefixes every error message. Throws std::runtime_error on malformed input.
Envelope envelopeFromJson(const nlohmann::json &object, const std::string &where);

nlohmann::json envelopeToJson(const Envelope &envelope);

} // namespace simhost
