// What the farm tests share: a folder in the build tree (farm refuses /tmp,
// as a node would not see it), the example scene with a chosen frame rate,
// and shell commands run with the environment the test has set.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../cli/host_runner.h"

namespace farm_test {

namespace fs = std::filesystem;

// A fresh folder under the build tree's farm-tests/, named after the test
// and the process, removed when the test ends.
class BuildTreeFolder : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The example scene written into the folder (under name) with its frames
  // per second set to fps.
  std::string exampleAt(double fps, const std::string &name = "scene.json");

  fs::path dir;
};

// The word for a shell, in single quotes.
std::string shellArg(const std::string &text);

std::string readBytes(const fs::path &path);

} // namespace farm_test
