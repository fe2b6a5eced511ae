// A fresh folder under the system's temporary directory for a benchmark's
// files, removed with everything in it at the end unless kept.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace bench {

class TemporaryFolder {
public:
  // The folder's name starts with prefix; keepVariable names an environment
  // variable that, set to 1, keeps the folder (its path printed) for a look
  // by hand.
  explicit TemporaryFolder(const char *prefix, const char *keepVariable = nullptr)
      : keepVariable_(keepVariable) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("cannot create a folder for the benchmark's files");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    const char *keep = keepVariable_ ? std::getenv(keepVariable_) : nullptr;
    if (keep && *keep == '1') {
      std::fprintf(stderr, "kept %s\n", path_.c_str());
      return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder &) = delete;
  TemporaryFolder &operator=(const TemporaryFolder &) = delete;

  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
  const char *keepVariable_;
  std::string path_;
};

} // namespace bench
