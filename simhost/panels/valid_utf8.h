// The plug-in's texts are its bytes, in no promised encoding: a map named in
// Latin-1 inside an object file, or a name cut to a field's length in the
// middle of a character. Shown to people (the page, the dump, the images)
// they are read as UTF-8, each byte that is not part of a well-formed
// character shown as U+FFFD; the plug-in's own bytes are left as they are.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace simhost {

std::string validUtf8(std::string_view bytes);
// Every string inside `value`, made valid so.
void makeValidUtf8(nlohmann::json &value);

} // namespace simhost
