// A plain file name in the scene's folder, checked once for every route that writes one.
#include "serve/folder_file_name.h"

#include <algorithm>
#include <stdexcept>

#include "io/file_extension.h"
#include "panels/echoed_word.h"

namespace simhost {
namespace {

// Where the text holds a control character, or npos.
std::size_t controlCharacterAt(std::string_view text) {
  auto found = std::find_if(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  return found == text.end() ? std::string_view::npos : std::size_t(found - text.begin());
}

std::string listed(std::initializer_list<std::string_view> extensions) {
  std::string text;
  std::size_t i = 0;
  for (std::string_view extension : extensions) {
    if (i > 0)
      text += ++i == extensions.size() ? " or " : ", ";
    else
      ++i;
    text += extension;
  }
  return text;
}

} // namespace

// The file calls stop at a NUL, so a name holding one (or any control character) would name
// another file than the one checked.
std::filesystem::path folderFilePath(const std::string &sceneInput, const std::string &name,
                                     std::string_view what,
                                     std::initializer_list<std::string_view> extensions) {
  if (std::size_t at = controlCharacterAt(name); at != std::string_view::npos)
    throw std::invalid_argument(std::string(what) +
                                " as a plain file name, and the name holds a control character "
                                "at byte " +
                                std::to_string(at));
  bool plain = !name.empty() && name[0] != '.' && name.find_first_of("/\\") == std::string::npos;
  bool known = std::any_of(extensions.begin(), extensions.end(), [&](std::string_view extension) {
    return hasExtension(name, extension);
  });
  if (!plain || !known)
    throw std::invalid_argument(std::string(what) + " as a plain file name ending in " +
                                listed(extensions) + ", not \"" + echoed(name) + "\"");
  return std::filesystem::absolute(sceneInput).parent_path() / name;
}

} // namespace simhost
