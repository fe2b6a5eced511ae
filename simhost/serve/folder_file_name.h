// The one rule for a file the page names in the scene's folder ("Save as", "Export glTF").
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace simhost {

// The path of NAME in the scene's folder, when NAME is a plain file name (no folder, no leading
// dot, no control character) ending in one of the extensions (lower case, with their dot; any case
// in NAME). Otherwise std::invalid_argument, whose message begins with `what` ("a scene is saved").
std::filesystem::path folderFilePath(const std::string &sceneInput, const std::string &name,
                                     std::string_view what,
                                     std::initializer_list<std::string_view> extensions);

} // namespace simhost
