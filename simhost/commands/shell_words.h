// Words for a POSIX shell: outside text (a path, an object's name) put into
// a script or a printed command line as exactly one word, whatever it holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace simhost {

// The text in single quotes, each ' written as '\'': nothing inside is
// expanded, a newline included, so the shell reads back the bytes given.
std::string shellQuoted(std::string_view text);

// The words joined by spaces, each quoted unless it is plain, for a command
// a user may paste.
std::string shellCommandLine(const std::vector<std::string> &words);

} // namespace simhost
