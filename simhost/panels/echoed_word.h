// A word of the user's input as a message repeats it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace simhost {

// Long words are cut (at a character, not inside one) and followed by their
// length, so that a mistyped megabyte does not come back whole.
std::string echoed(std::string_view text, std::size_t longest = 80);

} // namespace simhost
