// The one test of a file name's extension: any case, as artists' files
// come (".lws", ".LWS", ".Lws" are one kind).
#pragma once

#include <string>
#include <string_view>

namespace simhost {

// Whether the path's file name ends in the extension (given in lower case,
// with its dot), in any case.
bool hasExtension(const std::string &path, std::string_view lowerExtension);

} // namespace simhost
