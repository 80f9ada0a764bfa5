#pragma once
// A fixture for tests whose code writes below the working folder: each test runs in a fresh
// folder of its own under the temporary directory, removed again at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace test_support {

class ScratchWorkingFolder : public ::testing::Test {
 protected:
  explicit ScratchWorkingFolder(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir, home;

 private:
  std::string prefix_;
};

}  // namespace test_support
