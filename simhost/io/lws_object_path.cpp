// Object paths in LightWave scenes: platform-neutral, relative to the content directory or
// absolute with a volume or drive.
#include "io/lws_object_path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace simhost {

namespace fs = std::filesystem;

namespace {

// Turns an object's path as a scene writes it into an ordered list of base folders and relative
// paths, and tries them until one leads to a regular file. The path is first cut down to a
// relative one with "/" separators. Each candidate is then walked from its base one part at a
// time, so a difference in letter case does not stop it. The places tried come back with the
// result, which lets the caller explain a failure. The display name is derived from the same
// reduced path without touching the disk.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// The path with "/" between folders and without a leading volume ("C:", "3D:").
std::string relativePart(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  std::size_t colon = path.find(':');
  // With no slash, find gives npos, which is greater than the colon's position, so "C:box.lwo"
  // loses its volume too. A colon after the first slash stays.
  if (colon != std::string::npos && path.find('/') > colon)
    path = path.substr(colon + 1);
  // A part with a leading slash would replace the base folder when the two are joined with "/".
  while (!path.empty() && path.front() == '/')
    path.erase(path.begin());
  return path;
}

std::string fileNameOf(const std::string &relative) {
  std::size_t slash = relative.rfind('/');
  return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// Follows the relative path from base one part at a time, taking a part
// spelled in another case when the exact one is missing.
std::optional<fs::path> followIgnoringCase(const fs::path &base, const std::string &relative) {
  fs::path at = base;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    std::string part = relative.substr(start, end == std::string::npos ? end : end - start);
    // Going one past the size ends the loop after the last part.
    start = end == std::string::npos ? relative.size() + 1 : end + 1;
    if (part.empty() || part == ".")
      continue;
    std::error_code error;
    if (part == ".." || fs::exists(at / part, error)) {
      at /= part;
      continue;
    }
    std::optional<fs::path> match;
    // If the folder cannot be opened, the error overload gives an empty range, so the walk ends
    // without a match instead of throwing.
    for (const fs::directory_entry &entry : fs::directory_iterator(at, error)) {
      if (lowered(entry.path().filename().string()) == lowered(part)) {
        match = entry.path();
        break;
      }
    }
    if (!match)
      return std::nullopt;
    at = *match;
  }
  std::error_code error;
  return fs::is_regular_file(at, error) ? std::optional<fs::path>(at) : std::nullopt;
}

} // namespace

ObjectPathSearch findObjectFile(const std::string &neutralPath, const std::string &sceneDir,
                                const std::string &contentDir) {
  std::string relative = relativePart(neutralPath);
  std::string fileName = fileNameOf(relative);
  fs::path scene = sceneDir.empty() ? fs::path(".") : fs::path(sceneDir);
  std::vector<std::pair<fs::path, std::string>> places;
  if (!contentDir.empty())
    places.push_back({contentDir, relative});
  places.push_back({scene, relative});
  places.push_back({scene / "..", relative});
  places.push_back({scene / ".." / "..", relative});
  if (!contentDir.empty())
    places.push_back({contentDir, fileName});
  places.push_back({scene, fileName});
  ObjectPathSearch search;
  for (const auto &[base, part] : places) {
    std::string place = (base / part).lexically_normal().string();
    // For a bare file name the last places repeat earlier ones and are skipped here.
    if (std::find(search.tried.begin(), search.tried.end(), place) != search.tried.end())
      continue;
    search.tried.push_back(place);
    if (relative.empty())
      break;
    if (std::optional<fs::path> found = followIgnoringCase(base, part)) {
      search.found = found->lexically_normal().string();
      return search;
    }
  }
  return search;
}

std::string objectNameOf(const std::string &neutralPath) {
  std::string name = fileNameOf(relativePart(neutralPath));
  std::size_t dot = name.rfind('.');
  // "cab.v2.lwo" gives "cab.v2"; a name whose only dot comes first, such as ".lwo", stays whole.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace simhost
