// Object paths in LightWave scenes. They are platform-neutral: "/" between
// folders, and either relative to the content directory ("Objects/box.lwo")
// or absolute with a volume or drive ("C:storage/box.lwo", "3D:Truck/cab.lwo").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace simhost {

struct ObjectPathSearch {
  std::string found;              // empty when no place had the file
  std::vector<std::string> tried; // every place looked at, in order
};

// Looks for the file, each place matched without regard to case:
//   1. the path (its volume removed) in the content directory, when given;
//   2. the path in the scene's folder, its parent and its grandparent;
//   3. the file name alone in the content directory and the scene's folder.
ObjectPathSearch findObjectFile(const std::string &neutralPath, const std::string &sceneDir,
                                const std::string &contentDir);

// The name the host shows for an object loaded from the path: the file
// name without its extension.
std::string objectNameOf(const std::string &neutralPath);

} // namespace simhost
