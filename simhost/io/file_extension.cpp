// File name extensions compared without regard to case.
#include "io/file_extension.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace simhost {

bool hasExtension(const std::string &path, std::string_view lowerExtension) {
  std::string extension = std::filesystem::path(path).extension().string();
  return std::equal(
      extension.begin(), extension.end(), lowerExtension.begin(), lowerExtension.end(),
      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace simhost
