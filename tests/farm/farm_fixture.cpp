// The farm tests' folder in the build tree and their shell helpers.
#include "farm_fixture.h"

#include <fstream>
#include <iterator>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace farm_test {

void BuildTreeFolder::SetUp() {
  // The process id in the name keeps two runs of the same test at once in separate folders.
  dir = fs::path(testing_paths::hostPath()).parent_path() / "farm-tests" /
        (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
         std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
}

void BuildTreeFolder::TearDown() {
  // With an error code the removal reports failure without throwing out of the teardown.
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

std::string BuildTreeFolder::exampleAt(double fps, const std::string &name) {
  std::ifstream in(testing_paths::sourcePath("examples/example.json"));
  nlohmann::json scene = nlohmann::json::parse(in);
  scene["fps"] = fps;
  // An absolute name replaces dir altogether, so a caller may pass a full path such as dir /
  // "shot" / "scene.json"; its parent folders are made next.
  fs::path path = dir / name;
  fs::create_directories(path.parent_path());
  std::ofstream(path) << scene.dump();
  return path.string();
}

std::string shellArg(const std::string &text) {
  std::string word = "'";
  // A single quote cannot be escaped inside single quotes, so it closes the word, adds an escaped
  // quote and opens again: it's becomes 'it'\''s'.
  for (char c : text)
    word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  word += "'";
  return word;
}

std::string readBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace farm_test
