/*
 * Looks a test data name up on disk under the compiled-in data folder.
 */
#include "test_paths.h"

namespace testing_paths {

std::string testdata(const std::string &relative) {
  std::filesystem::path path = std::filesystem::path(KOVA_TESTDATA_DIR) / relative;
  return std::filesystem::exists(path) ? path.string() : std::string();
}

} // namespace testing_paths
