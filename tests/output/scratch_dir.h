// A fresh directory per test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace output_test {

class ScratchDir {
public:
  ScratchDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
    // string holds the real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "kova-output-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("cannot create a scratch directory");
    path_ = pattern;
  }
  ~ScratchDir() {
    // The error_code overloads report failure without throwing; an exception leaving a destructor
    // would end the test program.
    std::error_code ignored;
    // A test may have taken away write permission, without which the contents could not be
    // removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same directory a second time, perhaps while the first is still in use.
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;

  std::string file(const std::string &name) const { return (path_ / name).string(); }
  const std::filesystem::path &path() const { return path_; }

  // Every name in the directory, hidden ones too.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    // The iteration order is unspecified, so a test expecting several names should not rely on it.
    for (const auto &entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    return names;
  }

private:
  std::filesystem::path path_;
};

// A file that cannot be opened gives an empty vector instead of an error, so callers should check
// the size or contents. Binary mode prevents newline translation.
inline std::vector<unsigned char> readBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string readText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace output_test
