#pragma once

#include <filesystem>
#include <string>

namespace testing_paths {

inline std::string pluginPath() { return KOVA_PLUGIN_PATH; }
inline std::string hostPath() { return KOVA_HOST_PATH; }
inline std::string sourcePath(const std::string &relative) {
  return std::string(KOVA_SOURCE_DIR) + "/" + relative;
}
// A file of the shared test data, or empty when the data is not beside the
// project (the caller skips then).
std::string testdata(const std::string &relative);

} // namespace testing_paths
