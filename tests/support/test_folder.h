// A fresh temporary folder per test, named after the test and the process so
// parallel runs never share one, with an empty "out" folder inside for the
// outputs a command must (or must not) write. Removed when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

class TestFolder : public ::testing::Test {
protected:
  explicit TestFolder(const std::string &prefix) : prefix_(prefix) {}

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          (prefix_ + "-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "out");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Writes a file into the folder and answers its path.
  std::string write(const std::string &name, const std::string &text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  nlohmann::json readJson(const std::string &relative) {
    return nlohmann::json::parse(std::ifstream(dir / relative));
  }
  bool outputsEmpty() { return std::filesystem::is_empty(dir / "out"); }

  std::filesystem::path dir;

private:
  std::string prefix_;
};
